/*
 * Shows a scrolling list that keeps cells only for the rows in view and hands used ones back for
 * reuse. computePositions() turns the data source's sizes into running offsets, setContentOffset()
 * moves the container within its limits, and refreshVisible() recycles cells that left the view
 * and asks for those that entered. A cell is either in used_, as a child of the container, or in
 * freed_, held by a reference of its own. After the data changes, the offsets must be rebuilt
 * before cells are refreshed.
 */
#include "platform/engine/TableView.h"

#include <algorithm>

#include "platform/engine/Action.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Renderer.h"

namespace plat {

TableViewCell* TableViewCell::create() { return createNode<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
  auto* t = new TableView();
  if (!t->initWithViewSize(viewSize)) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  // Set before reloadData(), which at once asks the source for the count, the sizes and the
  // visible cells.
  t->dataSource_ = dataSource;
  t->reloadData();
  return t;
}

TableView::~TableView() {
  // Only the waiting cells carry a reference from the table itself; those in use belong to the
  // container.
  for (TableViewCell* c : freed_) c->release();
  if (listener_) listener_->release();
}

bool TableView::initWithViewSize(const Size& viewSize) {
  if (!Layer::init()) return false;
  container_ = Node::create();
  container_->setAnchorPoint(Vec2::ZERO);
  addChild(container_);
  setViewSize(viewSize);
  setTouchEnabled(true);
  return true;
}

void TableView::setTouchEnabled(bool on) {
  auto* dispatcher = EventDispatcher::getInstance();
  if (!on) {
    if (listener_) {
      dispatcher->removeEventListener(listener_);
      listener_->release();
      listener_ = nullptr;
    }
    return;
  }
  if (listener_) return;
  listener_ = EventListenerTouchOneByOne::create();
  listener_->retain();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) {
    // While one finger is tracked a second is refused, so it cannot overwrite the start values of
    // the drag.
    if (!isVisible() || tracking_) return false;
    Vec2 local = convertToNodeSpace(t->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    tracking_ = true;
    touchMoved_ = false;
    touchStart_ = t->getLocation();
    offsetAtStart_ = getContentOffset();
    // Stops a running animated scroll, which would otherwise keep moving the container against the
    // finger.
    container_->stopAllActions();
    touchedCell_ = cellAtPoint(t->getLocation());
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_);
    return true;
  };
  listener_->onTouchMoved = [this](Touch* t, Event*) {
    Vec2 delta = t->getLocation() - touchStart_;
    if (!touchMoved_ && delta.length() > kTapSlop) {
      touchMoved_ = true;
      if (touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_);
      // Cleared before the list moves, since scrolling can recycle this cell. From here on the
      // touch is a drag and no longer counts as a tap, even if the finger comes back.
      touchedCell_ = nullptr;
    }
    if (!touchMoved_) return;
    if (direction_ == Direction::VERTICAL) delta.x = 0;
    else delta.y = 0;
    // Worked out from the start of the touch and not from the last move, so movement beyond the
    // limits does not add up.
    setContentOffset(offsetAtStart_ + delta);
  };
  auto finish = [this](bool tapped) {
    tracking_ = false;
    TableViewCell* cell = touchedCell_;
    touchedCell_ = nullptr;
    if (!cell || touchMoved_) return;
    // The delegate may drop the table or reload it in these calls; the two references keep both
    // objects alive until the calls are over.
    RefPtr<TableView> keep(this);
    RefPtr<TableViewCell> keepCell(cell);
    if (delegate_) delegate_->tableCellUnhighlight(this, cell);
    if (tapped && delegate_) delegate_->tableCellTouched(this, cell);
  };
  listener_->onTouchEnded = [finish](Touch*, Event*) { finish(true); };
  listener_->onTouchCancelled = [finish](Touch*, Event*) { finish(false); };
  dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (order == fillOrder_) return;
  fillOrder_ = order;
  reloadData();
}

void TableView::setViewSize(const Size& size) {
  viewSize_ = size;
  setContentSize(size);
}

ssize_t TableView::cellCount() const {
  return dataSource_ ? std::max<ssize_t>(0, dataSource_->numberOfCellsInTableView(const_cast<TableView*>(this))) : 0;
}

Size TableView::sizeOf(ssize_t idx) { return dataSource_ ? dataSource_->tableCellSizeForIndex(this, idx) : Size::ZERO; }

void TableView::computePositions() {
  const ssize_t n = cellCount();
  // One entry more than there are cells: cell i spans offsets_[i] to offsets_[i + 1]. Heights of
  // 40, 60 and 50 give 0, 40, 100, 150, and the last entry is the total length.
  offsets_.assign(static_cast<size_t>(n) + 1, 0.0f);
  for (ssize_t i = 0; i < n; ++i) {
    Size s = sizeOf(i);
    offsets_[i + 1] = offsets_[i] + (direction_ == Direction::VERTICAL ? s.height : s.width);
  }
  const float total = offsets_.back();
  if (direction_ == Direction::VERTICAL)
    container_->setContentSize(Size(viewSize_.width, std::max(total, 0.0f)));
  else
    container_->setContentSize(Size(std::max(total, 0.0f), viewSize_.height));
}

Vec2 TableView::positionOf(ssize_t idx) const {
  const float start = offsets_[static_cast<size_t>(idx)];
  if (direction_ == Direction::HORIZONTAL) return Vec2(start, 0);
  if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
    const float end = offsets_[static_cast<size_t>(idx) + 1];
    // The y axis points up while the offsets run down from the top, so the cell's end gives its
    // lower edge. In a container 150 high, a cell spanning 40 to 100 sits at y = 50.
    return Vec2(0, container_->getContentSize().height - end);
  }
  return Vec2(0, start);
}

Vec2 TableView::minContainerOffset() const {
  const Size& c = container_->getContentSize();
  // The offset that lines up the container's far edges with the view's: content 150 high in a view
  // of 100 gives -50, which shows the top. It is positive when the content is smaller than the
  // view.
  return Vec2(viewSize_.width - c.width, viewSize_.height - c.height);
}

Vec2 TableView::maxContainerOffset() const { return Vec2::ZERO; }

// Limits the offset and moves the container. With content 150 high in a view of 100, y stays
// between -50 and 0. The direct move refreshes the cells and tells the delegate; the animated one
// refreshes the cells when the move has ended and does not report a scroll.
void TableView::setContentOffset(const Vec2& offset, bool animated) {
  Vec2 minO = minContainerOffset();
  // A list shorter than the view stays put against its first cell.
  Vec2 clamped(std::min(0.0f, std::max(std::min(0.0f, minO.x), offset.x)),
               std::max(std::min(0.0f, minO.y), std::min(std::max(0.0f, minO.y), offset.y)));
  if (direction_ == Direction::VERTICAL) clamped.x = 0;
  else clamped.y = 0;
  if (animated) {
    container_->stopAllActions();
    container_->runAction(Sequence::create(MoveTo::create(0.15f, clamped), CallFunc::create([this] {
                                             refreshVisible();
                                           })));
    return;
  }
  container_->setPosition(clamped);
  refreshVisible();
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

void TableView::recycle(TableViewCell* cell) {
  // The delegate hears of it first, while the cell still has its index and its parent.
  if (delegate_) delegate_->tableCellWillRecycle(this, cell);
  // This reference belongs to freed_ and must be taken before removeChild(), which may drop the
  // last other one. Taking the cell out of used_ is left to the caller.
  cell->retain();
  freed_.push_back(cell);
  cell->reset();
  if (cell->getParent() == container_) container_->removeChild(cell, true);
}

void TableView::reloadData() {
  // Walks a copy, so that a delegate call that changes used_ does not upset the loop.
  for (TableViewCell* c : std::vector<TableViewCell*>(used_)) recycle(c);
  used_.clear();
  touchedCell_ = nullptr;
  computePositions();
  // Top-down lists show their first cell at the top of the view.
  Vec2 start = direction_ == Direction::VERTICAL && fillOrder_ == VerticalFillOrder::TOP_DOWN
                   ? Vec2(0, minContainerOffset().y)
                   : Vec2::ZERO;
  container_->setPosition(Vec2(0, 0));
  setContentOffset(start);
}

void TableView::refreshVisible() {
  // The count comes from the offsets and not from the data source, so the indexes always fit the
  // array.
  const ssize_t n = static_cast<ssize_t>(offsets_.size()) - 1;
  Vec2 o = container_->getPosition();
  // The container's span that the view shows, along the scroll axis.
  float lo, hi;
  if (direction_ == Direction::HORIZONTAL) {
    lo = -o.x;
    hi = lo + viewSize_.width;
  } else {
    float bottom = -o.y, top = bottom + viewSize_.height;
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
      // Turns the visible strip from heights above the container's bottom into distances from its
      // top, as offsets_ counts them. With height 150, view 100 and y = -50, the strip from 50 to
      // 150 becomes 0 to 100.
      float h = container_->getContentSize().height;
      lo = h - top;
      hi = h - bottom;
    } else {
      lo = bottom;
      hi = top;
    }
  }
  // Strict on both sides, so a cell that merely touches the view's edge gets no cell object.
  auto visible = [&](ssize_t i) { return offsets_[i + 1] > lo && offsets_[i] < hi; };
  // Cells out of view are recycled before new ones are requested, so the data source can get them
  // back through dequeueCell(). The copy is needed because the loop erases from used_.
  for (TableViewCell* c : std::vector<TableViewCell*>(used_)) {
    if (c->getIdx() < n && visible(c->getIdx())) continue;
    used_.erase(std::find(used_.begin(), used_.end(), c));
    recycle(c);
  }
  for (ssize_t i = 0; i < n && dataSource_; ++i) {
    if (!visible(i) || cellAtIndex(i)) continue;
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, i);
    // Without a cell the row stays blank, and the next refresh asks for it again.
    if (!cell) continue;
    cell->setIdx(i);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(positionOf(i));
    if (cell->getParent() != container_) {
      // Moves the cell over from another parent without cleanup, as it is about to be used here.
      if (cell->getParent()) cell->removeFromParentAndCleanup(false);
      container_->addChild(cell);
    }
    used_.push_back(cell);
  }
}

TableViewCell* TableView::dequeueCell() {
  // Null means that no cell is waiting and the data source has to create one.
  if (freed_.empty()) return nullptr;
  TableViewCell* cell = freed_.front();
  freed_.erase(freed_.begin());
  cell->autorelease();  // hands the queue's reference to the frame
  return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
  for (TableViewCell* c : used_)
    if (c->getIdx() == idx) return c;
  return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
  if (TableViewCell* old = cellAtIndex(idx)) {
    // With the old cell gone, refreshVisible() asks the data source for a new one if the row is in
    // view. The offsets are not rebuilt, so the row keeps its place and extent.
    used_.erase(std::find(used_.begin(), used_.end(), old));
    recycle(old);
  }
  refreshVisible();
}

// The count changed: every cell is asked for again, the offset stays.
void TableView::insertCellAtIndex(ssize_t) {
  Vec2 offset = getContentOffset();
  for (TableViewCell* c : std::vector<TableViewCell*>(used_)) recycle(c);
  used_.clear();
  touchedCell_ = nullptr;
  computePositions();
  // Limits the old offset to the new length: if content of 150 shrinks to 120 in a view of 100,
  // -50 becomes -20.
  setContentOffset(offset);
}

// The index does not matter, as all cells and offsets are rebuilt; the data source must already
// report the new count.
void TableView::removeCellAtIndex(ssize_t idx) { insertCellAtIndex(idx); }

TableViewCell* TableView::cellAtPoint(const Vec2& worldPoint) const {
  // Converting into the container's space takes the scroll offset into account, so the cells' own
  // positions can be compared directly.
  Vec2 p = container_->convertToNodeSpace(worldPoint);
  for (TableViewCell* c : used_) {
    Size s = const_cast<TableView*>(this)->sizeOf(c->getIdx());
    if (Rect(c->getPosition(), s).containsPoint(p)) return c;
  }
  return nullptr;
}

void TableView::visit(Renderer& renderer, const AffineTransform& parentTransform,
                      const DrawState& parentState) {
  if (!isVisible()) return;
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  // The corners go in with the world transform, so the clip follows a moved, scaled or rotated
  // table. The early return above comes before the push, which keeps pushes and pops paired.
  renderer.pushClip(world, {Vec2(0, 0), Vec2(viewSize_.width, 0), Vec2(viewSize_.width, viewSize_.height),
                            Vec2(0, viewSize_.height)});
  Layer::visit(renderer, parentTransform, parentState);
  renderer.popClip();
}

}  // namespace plat
