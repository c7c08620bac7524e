// Standard types that the data tables of several suites carry.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QColor>)
