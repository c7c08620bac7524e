#pragma once
// Where the keyboard focus of a layer's window is, as the keyboard layers judge it.

class QQuickItem;

namespace tavu {

struct FocusPlace {
  // The focused control is an editable text (a field or an area) or lies inside one.
  bool inTextField = false;
  // The focus lies in something over the layer (a dialog, a menu, a sheet): neither in the
  // layer's content nor on one of the items that hold the layer.
  bool overLayer = false;
};

FocusPlace focusPlace(const QQuickItem &layer);

}  // namespace tavu
