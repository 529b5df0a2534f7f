// A scrolling list of cells from a data source. Only the cells that can be
// seen exist; a cell that scrolls out goes to a queue that dequeueCell hands
// back for reuse. The delegate hears a cell tapped (a touch that ends
// without dragging). Cells are filled from the top down or the bottom up.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/engine/Layer.h"

namespace plat {

class EventListenerTouchOneByOne;
class TableView;
class Touch;

class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  ssize_t getIdx() const { return idx_; }
  void setIdx(ssize_t idx) { idx_ = idx; }
  // Called when the cell goes back to the queue.
  virtual void reset() { idx_ = -1; }

 private:
  ssize_t idx_ = -1;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
  virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
  virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
  virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
  virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
  virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
  virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
  virtual void scrollViewDidScroll(TableView* table) {}
};

class TableView : public Layer {
 public:
  enum class Direction { HORIZONTAL, VERTICAL };
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };
  // A drag longer than this is a scroll, not a tap.
  static constexpr float kTapSlop = 7.0f;

  static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
  ~TableView() override;
  bool initWithViewSize(const Size& viewSize);

  void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
  TableViewDataSource* getDataSource() const { return dataSource_; }
  void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
  TableViewDelegate* getDelegate() const { return delegate_; }
  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

  // Asks the data source again for the count and the visible cells.
  void reloadData();
  // A cell from the reuse queue, or null.
  TableViewCell* dequeueCell();
  // The cell shown for an index, or null when it is not on screen.
  TableViewCell* cellAtIndex(ssize_t idx) const;
  void updateCellAtIndex(ssize_t idx);
  void insertCellAtIndex(ssize_t idx);
  void removeCellAtIndex(ssize_t idx);

  void setViewSize(const Size& size);
  const Size& getViewSize() const { return viewSize_; }
  Node* getContainer() const { return container_; }
  void setContentOffset(const Vec2& offset, bool animated = false);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  void setBounceable(bool on) { bounceable_ = on; }
  void setTouchEnabled(bool on);
  bool isTouchMoved() const { return touchMoved_; }

  void visit(Renderer& renderer, const AffineTransform& parentTransform,
             const DrawState& parentState) override;

 private:
  ssize_t cellCount() const;
  Size sizeOf(ssize_t idx);
  void computePositions();
  Vec2 positionOf(ssize_t idx) const;
  void refreshVisible();
  void recycle(TableViewCell* cell);
  TableViewCell* cellAtPoint(const Vec2& worldPoint) const;

  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* delegate_ = nullptr;
  Direction direction_ = Direction::VERTICAL;
  VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
  Size viewSize_;
  Node* container_ = nullptr;           // a child
  std::vector<float> offsets_;          // start of each cell along the scroll axis, plus the end
  std::vector<TableViewCell*> used_;    // children of the container
  std::vector<TableViewCell*> freed_;   // retained
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained
  bool bounceable_ = true;
  bool touchMoved_ = false;
  bool tracking_ = false;
  Vec2 touchStart_;
  Vec2 offsetAtStart_;
  TableViewCell* touchedCell_ = nullptr;
};

}  // namespace plat
