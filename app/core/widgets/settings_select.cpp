/*
 * Derives a select's row text and menu entries from its options, value, none label and search
 * text, and keeps its menu state in step with the row's section. Options come either from a
 * watched item model, reread in full on any change, or from setOptions(); both go through
 * applyOptions(), which refilters. The entry model is reset only when the filtered list differs.
 * Opening and closing go through setOpen(), which tells the rowScope so its card corners follow.
 */
#include "core/widgets/settings_select.h"

#include "core/widgets/settings_section.h"

#include <algorithm>

namespace tavu {

// Rows are read from column 0; a missing role leaves every row with an invalid value or an empty
// label.
QList<SelectOption> selectOptionsFrom(const QAbstractItemModel &options) {
  const QHash<int, QByteArray> names = options.roleNames();
  const int valueRole = names.key("value", -1);
  const int labelRole = names.key("label", -1);
  QList<SelectOption> out;
  out.reserve(options.rowCount());
  for (int row = 0; row < options.rowCount(); ++row) {
    const QModelIndex index = options.index(row, 0);
    out.append({valueRole < 0 ? QVariant() : index.data(valueRole), labelRole < 0 ? QString() : index.data(labelRole).toString()});
  }
  return out;
}

QString selectShownValue(const QList<SelectOption> &options, const QVariant &value, const QString &noneLabel,
                         const QString &placeholder) {
  // A "no value" never matches an option, even one whose value is also no value, so it shows the
  // none label or placeholder.
  if (!isNoValue(value)) {
    for (const SelectOption &option : options) {
      if (sameChoice(option.value, value)) return option.label;
    }
  }
  return noneLabel.isEmpty() ? placeholder : noneLabel;
}

QList<SelectOption> selectEntries(const QList<SelectOption> &options, const QString &noneLabel, const QString &search) {
  // An empty or blank search gives an empty needle, which every label contains.
  const QString needle = search.trimmed().toLower();
  QList<SelectOption> out;
  auto add = [&](const QVariant &value, const QString &label) {
    if (label.toLower().contains(needle)) out.append({value, label});
  };
  if (!noneLabel.isEmpty()) add(QVariant(), noneLabel);
  for (const SelectOption &option : options) add(option.value, option.label);
  return out;
}

qreal selectMenuHeight(qreal windowHeight, qreal rowBottom) {
  // E.g. window 800 and row bottom 600 give 188; a row bottom of 750 gives 38, clamped up to 120.
  return std::clamp(windowHeight - rowBottom - 12, kSelectMenuMinHeight, kSelectMenuMaxHeight);
}

SettingsSelectModel::SettingsSelectModel(QObject *parent) : QAbstractListModel(parent) {
  connect(&search_, &TextController::textChanged, this, &SettingsSelectModel::refilter);
}

SettingsSelectModel::~SettingsSelectModel() {
  if (open_ && rowScope_) rowScope_->setLastRowOpen(false);
}

int SettingsSelectModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

QVariant SettingsSelectModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const SelectOption &entry = entries_.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case LabelRole: return entry.label;
    case ValueRole: return entry.value;
    case CurrentRole: return sameChoice(entry.value, value_);
    default: return {};
  }
}

QHash<int, QByteArray> SettingsSelectModel::roleNames() const {
  return {{LabelRole, "label"}, {ValueRole, "value"}, {CurrentRole, "current"}};
}

void SettingsSelectModel::setOptionsModel(QAbstractItemModel *options) {
  if (options == optionsModel_) return;
  // Drops the watch on the old model so its signals no longer reread.
  for (const QMetaObject::Connection &c : std::as_const(optionsModelWatch_)) disconnect(c);
  optionsModelWatch_.clear();
  optionsModel_ = options;
  if (options) {
    const auto reread = [this] { followOptionsModel(); };
    // Every kind of change, including the model's destruction, rereads all rows rather than
    // patching entries.
    optionsModelWatch_ = {
        connect(options, &QAbstractItemModel::modelReset, this, reread),
        connect(options, &QAbstractItemModel::rowsInserted, this, reread),
        connect(options, &QAbstractItemModel::rowsRemoved, this, reread),
        connect(options, &QAbstractItemModel::rowsMoved, this, reread),
        connect(options, &QAbstractItemModel::dataChanged, this, reread),
        connect(options, &QAbstractItemModel::layoutChanged, this, reread),
        connect(options, &QObject::destroyed, this, reread),
    };
  }
  // Rereads at once, so the options match the new model, or become empty for null.
  followOptionsModel();
  emit optionsChanged();
}

void SettingsSelectModel::setOptions(QList<SelectOption> options) {
  // Detaches any model first so its changes cannot overwrite these options.
  setOptionsModel(nullptr);
  applyOptions(std::move(options));
}

void SettingsSelectModel::followOptionsModel() {
  applyOptions(optionsModel_ ? selectOptionsFrom(*optionsModel_) : QList<SelectOption>{});
}

void SettingsSelectModel::applyOptions(QList<SelectOption> options) {
  // Equal options change nothing, so a model's frequent signals do not reset the menu.
  if (options == options_) return;
  options_ = std::move(options);
  emit optionsChanged();
  emit shownValueChanged();
  refilter();
  // An open menu with nothing to show closes itself.
  if (open_ && options_.isEmpty()) close();
}

void SettingsSelectModel::setValue(const QVariant &value) {
  // A value of another metatype counts as a change even where == would call them equal.
  if (value.metaType() == value_.metaType() && value == value_) return;
  value_ = value;
  emit valueChanged();
  emit shownValueChanged();
  // Only the current flag changes, so one dataChanged over all rows for CurrentRole is enough.
  if (!entries_.isEmpty()) emit dataChanged(index(0), index(int(entries_.size()) - 1), {CurrentRole});
}

void SettingsSelectModel::setNoneLabel(const QString &label) {
  if (label == noneLabel_) return;
  noneLabel_ = label;
  emit noneLabelChanged();
  emit shownValueChanged();
  refilter();
}

void SettingsSelectModel::setPlaceholder(const QString &placeholder) {
  if (placeholder == placeholder_) return;
  placeholder_ = placeholder;
  emit placeholderChanged();
  emit shownValueChanged();
}

void SettingsSelectModel::setRowScope(SettingsSectionState *scope) {
  if (scope == rowScope_) return;
  // An open menu moves with the row: the section it leaves rounds its corners again.
  if (open_ && rowScope_) rowScope_->setLastRowOpen(false);
  rowScope_ = scope;
  // The new section squares its corners at once if the menu is already open.
  if (open_ && rowScope_) rowScope_->setLastRowOpen(true);
  emit rowScopeChanged();
}

QString SettingsSelectModel::shownValue() const { return selectShownValue(options_, value_, noneLabel_, placeholder_); }

void SettingsSelectModel::toggle(qreal windowHeight, qreal rowBottom) {
  if (open_) {
    close();
    return;
  }
  if (!canOpen()) return;
  const qreal height = selectMenuHeight(windowHeight, rowBottom);
  if (height != menuMaxHeight_) {
    menuMaxHeight_ = height;
    emit menuMaxHeightChanged();
  }
  setOpen(true);
}

void SettingsSelectModel::close() {
  // Clearing the search refilters through textChanged, so the next opening shows all entries.
  search_.setText(QString());
  setOpen(false);
}

void SettingsSelectModel::choose(int row) {
  if (row < 0 || row >= entries_.size()) return;
  // Copied before close(), which refilters and may replace entries_.
  const QVariant value = entries_.at(row).value;
  emit chosen(value);
  close();
}

void SettingsSelectModel::setOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  emit openChanged();
  if (rowScope_) rowScope_->setLastRowOpen(open);
}

void SettingsSelectModel::refilter() {
  QList<SelectOption> entries = selectEntries(options_, noneLabel_, search_.text());
  if (entries == entries_) return;
  const bool wasEmpty = entries_.isEmpty();
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
  // entriesChanged drives noMatches, so it fires only when the list turns empty or non-empty.
  if (wasEmpty != entries_.isEmpty()) emit entriesChanged();
}

}  // namespace tavu

#include "moc_settings_select.cpp"
