#pragma once
// One event of the server's event stream: the topic whose data changed.

#include <QString>

namespace tavu {

struct TavuEvent {
  QString topic;

  bool operator==(const TavuEvent &) const = default;
};

}  // namespace tavu
