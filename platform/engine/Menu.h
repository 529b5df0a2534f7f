// Menus and their items. A menu claims a touch that starts on one of its
// visible, enabled items (swallowing it), shows that item selected while the
// finger stays on it, and activates it when the touch ends on it. An item's
// callback receives the item.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Layer.h"

namespace plat {

class EventListenerTouchOneByOne;
class Label;
class Touch;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref*)>;
  static MenuItem* create(Callback callback = nullptr);
  bool init() override;
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  virtual void activate();
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The item's box in its menu's space.
  Rect rect() const { return getBoundingBox(); }

 protected:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

// An item showing a label (or any node) as its picture.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label, Callback callback = nullptr);
  void setLabel(Node* label);
  Node* getLabel() const { return label_; }
  // When the label is a Label.
  void setString(const std::string& text);
  void setDisabledColor(const Color3B& color) { disabledColor_ = color; }
  void setEnabled(bool enabled) override;

 private:
  Node* label_ = nullptr;  // a child
  Color3B disabledColor_{126, 126, 126};
  Color3B enabledColor_ = Color3B::WHITE;
};

// An item with a normal, a selected and a disabled picture (any nodes).
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = nullptr);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                Callback callback = nullptr);
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
  void updateShown();
  void replace(Node*& slot, Node* image, int z);
  Node* normal_ = nullptr;  // children
  Node* selectedImage_ = nullptr;
  Node* disabled_ = nullptr;
};

// The same from picture files; null when the normal picture cannot be loaded.
class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               Callback callback = nullptr);
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile, Callback callback = nullptr);
};

// Cycles through its sub-items on each activation, then calls back.
class MenuItemToggle : public MenuItem {
 public:
  static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
  template <class... I>
  static MenuItemToggle* createWithCallback(Callback callback, I... items) {
    return createWithCallback(std::move(callback), std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
  }
  ~MenuItemToggle() override;
  void addSubItem(MenuItem* item);
  void setSelectedIndex(unsigned index);
  unsigned getSelectedIndex() const { return index_; }
  MenuItem* getSelectedItem() const;
  const std::vector<MenuItem*>& getSubItems() const { return items_; }
  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  std::vector<MenuItem*> items_;  // retained; the selected one is also a child
  unsigned index_ = 0;
};

class Menu : public Layer {
 public:
  static Menu* create();
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  // Null entries are skipped, so a trailing nullptr is harmless.
  template <class... I>
  static Menu* create(I... items) {
    return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
  }
  bool init() override;
  bool initWithArray(const std::vector<MenuItem*>& items);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.0f); }
  void alignItemsHorizontallyWithPadding(float padding);
  void alignItemsVertically() { alignItemsVerticallyWithPadding(5.0f); }
  void alignItemsVerticallyWithPadding(float padding);
  void setSwallowTouches(bool swallow);

  ~Menu() override;
  void onExit() override;
  void removeChild(Node* child, bool cleanup = true) override;

 private:
  MenuItem* itemForTouch(const Touch* touch) const;
  bool enabled_ = true;
  bool tracking_ = false;
  MenuItem* selectedItem_ = nullptr;  // one of the children
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained; registered with the dispatcher
};

}  // namespace plat
