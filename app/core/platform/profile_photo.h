#pragma once
// Picking a profile photo and turning it into the square PNG the server takes.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tavu {

// The bytes are not a picture the decoder can read.
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The centred square of the picture, scaled to 256 x 256 with smooth filtering, as PNG.
QByteArray squarePng(const QByteArray &imageBytes);

// Asks for one picture file; none when the user cancels. The desktop build shows a file dialog.
using ImagePicker = std::function<std::optional<QString>()>;
ImagePicker desktopImagePicker();

// The picked picture as PNG bytes (pictures larger than 1600 x 1600 are scaled down first), or
// none when the user cancels. Throws ImageDecodeError for a file that is no picture.
std::optional<QByteArray> pickProfilePhoto(const ImagePicker &picker = desktopImagePicker());

}  // namespace tavu
