#pragma once
// The one error of the API client: a message written for the user, the HTTP status when the
// server answered, and the decoded body of a failed JSON request. Status 401 means the server no
// longer accepts the token.

#include "core/api/json.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace tavu {

class TavuApiException : public std::exception {
 public:
  explicit TavuApiException(QString error, std::optional<int> statusCode = std::nullopt,
                            std::optional<Json> body = std::nullopt)
      : error_(std::move(error)), statusCode_(statusCode), body_(std::move(body)), what_(error_.toStdString()) {}

  const QString &error() const { return error_; }
  const std::optional<int> &statusCode() const { return statusCode_; }
  const std::optional<Json> &body() const { return body_; }
  // Its text form is its message.
  QString toString() const { return error_; }
  const char *what() const noexcept override { return what_.c_str(); }

 private:
  QString error_;
  std::optional<int> statusCode_;
  std::optional<Json> body_;
  std::string what_;
};

}  // namespace tavu
