/*
 * Feeds the line picker from two watched providers. Each change of the lines or the sender, and
 * each display-language change, rebuilds the choices and hands them, with the sender, to
 * LineChoicesModel, whose rows QML reads by role. Selecting a row writes the choice back through
 * the active-line notifier.
 */
#include "features/calls/line_picker_model.h"

#include "core/l10n/language.h"
#include "core/l10n/translation.h"

namespace tavu {

QString labelled(const QString &label, const QString &value) {
  // The translation drops the label's trailing blank; put one back either way.
  return trimEcmaSpace(tavu::tr(label)) + QLatin1Char(' ') + value;
}

int LineChoicesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(choices_.size()); }

QVariant LineChoicesModel::data(const QModelIndex &index, int role) const {
  // Rejects an index that is invalid or has a parent, so a stale index returns an empty value
  // instead of reading choices_.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const LineChoice &choice = choices_.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return choice.callerId ? choice.callerId->number : choice.line.shown();
    case SubtitleRole:
      // An alias is always a line's second or later caller ID, so first() has an element here.
      return choice.alias ? labelled(QStringLiteral("Alias of "), choice.line.callerIds.first().number)
                          : labelled(QStringLiteral("Ext. "), choice.line.extension);
    case ActiveRole: return _isActive(sender_, choice);
    case RegisteredRole: return choice.registered;
    default: return {};
  }
}

QHash<int, QByteArray> LineChoicesModel::roleNames() const {
  return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {ActiveRole, "active"}, {RegisteredRole, "registered"}};
}

void LineChoicesModel::update(const QList<LineChoice> &choices, const std::optional<Sender> &sender) {
  // A different row count needs a full reset. With the same count, the rows are replaced in place
  // and one dataChanged over every row repaints them, since the texts and active flags may differ
  // even when the count does not.
  if (choices.size() != choices_.size()) {
    beginResetModel();
    choices_ = choices;
    sender_ = sender;
    endResetModel();
    return;
  }
  choices_ = choices;
  sender_ = sender;
  // For an empty list, index(-1) would be invalid, so no signal is sent.
  if (!choices_.isEmpty()) emit dataChanged(index(0), index(int(choices_.size()) - 1));
}

LinePickerModel::LinePickerModel(QObject *parent) : state::ViewModel(parent), choices_(new LineChoicesModel(this)) {
  // The row texts are translated when read, so a language change only needs the refresh to repaint
  // them.
  QObject::connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, &LinePickerModel::refresh);
}

QString LinePickerModel::number() const {
  if (!sender_) return {};
  // With fewer than two lines the extension tells nothing apart, so only the shown number is
  // given.
  if (lines_.size() < 2) return sender_->shown();
  return sender_->shown() + textJoiner() + labelled(QStringLiteral("Ext. "), sender_->line.extension);
}

bool LinePickerModel::registered() const {
  if (!sender_) return false;
  for (const auto &entry : lines_) {
    if (entry.line.id == sender_->line.id) return entry.registered;
  }
  return false;
}

void LinePickerModel::select(int row) {
  // Does nothing before attachment, when there is no container, and for a row outside the list.
  if (!container() || row < 0 || row >= choices_->rowCount()) return;
  const LineChoice &choice = choices_->choices().at(row);
  container()->notifier(activeLineProvider).select(choice.line, choice.callerId);
}

void LinePickerModel::attached(state::Container &container) {
  Q_UNUSED(container);
  watch(linesProvider, [this](const QList<LineRegistration> &lines) {
    lines_ = lines;
    refresh();
  });
  watch(activeLineProvider, [this](const std::optional<Sender> &sender) {
    sender_ = sender;
    refresh();
  });
}

void LinePickerModel::refresh() {
  choices_->update(_choices(lines_), sender_);
  emit changed();
}

}  // namespace tavu

#include "moc_line_picker_model.cpp"
