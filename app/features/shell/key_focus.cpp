/*
 * Tells where a layer's window focus sits by climbing from the active focus item through its
 * parents to an editable text, and by relating the focus item to the layer.
 */
#include "features/shell/key_focus.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tavu {
namespace {

bool editableText(const QQuickItem *item) {
  return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && !item->property("readOnly").toBool();
}

}  // namespace

FocusPlace focusPlace(const QQuickItem &layer) {
  const QQuickItem *focus = layer.window() ? layer.window()->activeFocusItem() : nullptr;
  FocusPlace place;
  for (const QQuickItem *item = focus; item && !place.inTextField; item = item->parentItem())
    place.inTextField = editableText(item);
  // No focus, the layer itself, its content or an item holding it all give false.
  place.overLayer = focus && focus != &layer && !layer.isAncestorOf(focus) && !focus->isAncestorOf(&layer);
  return place;
}

}  // namespace tavu
