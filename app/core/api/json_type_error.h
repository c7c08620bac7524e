#pragma once
// The failure of a JSON reader: a required key is missing or a value has the wrong type. It is a
// type of its own, never a TavuApiException, so it reaches the screen with its own text.

#include <stdexcept>
#include <string>

namespace tavu {

class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavu
