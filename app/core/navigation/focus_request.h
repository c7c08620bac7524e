#pragma once
// A request for a field's keyboard focus that waits until a field takes it, so a field that is
// only about to appear (a section being switched to) still gets it.

#include <QObject>

#include <utility>

namespace tavu {

class FocusRequest : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Asks for the field's focus; the request waits until a field takes it.
  void request() {
    pending_ = true;
    emit requested();
  }
  // True once per request: the field that gets true takes the focus.
  bool take() { return std::exchange(pending_, false); }

 signals:
  void requested();

 private:
  bool pending_ = false;
};

}  // namespace tavu
