#pragma once
// A table of (method, path pattern) → handler for the test telephone system. A pattern is a
// path split at "/"; a "*" segment matches any one segment of the raw path (not decoded) and is
// handed to the handler, in order, as a capture.

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace tavu::phonesystem {

template <typename Handler>
class RouteTable {
 public:
  struct Match {
    const Handler *handler = nullptr;
    QList<QByteArray> captures;  // the raw segments that the "*"s matched
  };

  RouteTable &add(QByteArray method, const QByteArray &pattern, Handler handler) {
    routes_.append({std::move(method), pattern.split('/'), std::move(handler)});
    return *this;
  }

  // The first route whose method and pattern match; none when no route does.
  std::optional<Match> find(const QByteArray &method, const QByteArray &path) const {
    const QList<QByteArray> segments = path.split('/');
    for (const Route &route : routes_) {
      if (route.method != method || route.pattern.size() != segments.size()) continue;
      Match match{&route.handler, {}};
      bool matches = true;
      for (qsizetype i = 0; i < segments.size() && matches; ++i) {
        if (route.pattern[i] == "*") match.captures.append(segments[i]);
        else matches = route.pattern[i] == segments[i];
      }
      if (matches) return match;
    }
    return std::nullopt;
  }

 private:
  struct Route {
    QByteArray method;
    QList<QByteArray> pattern;
    Handler handler;
  };
  QList<Route> routes_;
};

}  // namespace tavu::phonesystem
