#pragma once
// The JSON value of the API: keys keep the order they arrived or were written in, which request
// bodies and the saved raw profile rely on.

#include <nlohmann/json.hpp>

namespace tavu {

using Json = nlohmann::ordered_json;

}  // namespace tavu
