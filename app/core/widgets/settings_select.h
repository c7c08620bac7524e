#pragma once
// The rules of a settings select (SettingsSelect.qml): the text its row shows, the entries of its
// drop-down menu for the current search, when the menu has a search box, and how high the menu
// may grow below its row.
//
// Labels are English and are matched in that form, never in their translation.

#include "core/widgets/option_list.h"
#include "core/widgets/text_controller.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class SettingsSectionState;

// The rows of a list model with the roles "value" and "label", as QML hands options over.
QList<SelectOption> selectOptionsFrom(const QAbstractItemModel &options);

// The label of the option whose value equals `value`, else `noneLabel`, else `placeholder`.
// An empty `noneLabel` means the select has no "no value" entry.
QString selectShownValue(const QList<SelectOption> &options, const QVariant &value, const QString &noneLabel,
                         const QString &placeholder);

// The "no value" entry (when `noneLabel` is given), then the options in their order; only those
// whose label, lower-cased, contains the trimmed, lower-cased search text.
QList<SelectOption> selectEntries(const QList<SelectOption> &options, const QString &noneLabel, const QString &search);

// More than six options get a search box at the top of the menu.
constexpr int kSelectSearchAbove = 6;
constexpr bool selectHasSearch(qsizetype optionCount) { return optionCount > kSelectSearchAbove; }

// The menu's maximum height: the space below the row (window height − the row's bottom edge − 12),
// clamped to 120 … 340.
constexpr qreal kSelectMenuMinHeight = 120;
constexpr qreal kSelectMenuMaxHeight = 340;
qreal selectMenuHeight(qreal windowHeight, qreal rowBottom);

// The state of one select: its menu (open or not, its maximum height, its search text) and the
// menu's entries as a list model. Choosing an entry reports its value through chosen() and
// closes the menu; opening and closing it tell the section, when the select is its last row.
class SettingsSelectModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // The options as a list model with the roles "value" and "label"; followed as it changes.
  Q_PROPERTY(QAbstractItemModel *options READ optionsModel WRITE setOptionsModel NOTIFY optionsChanged)
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(QString noneLabel READ noneLabel WRITE setNoneLabel NOTIFY noneLabelChanged)
  Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
  // The section to tell about the menu; set only on the last row of a section.
  Q_PROPERTY(tavu::SettingsSectionState *rowScope READ rowScope WRITE setRowScope NOTIFY rowScopeChanged)
  Q_PROPERTY(tavu::TextController *search READ search CONSTANT)
  Q_PROPERTY(QString shownValue READ shownValue NOTIFY shownValueChanged)
  Q_PROPERTY(bool canOpen READ canOpen NOTIFY optionsChanged)
  Q_PROPERTY(bool searchShown READ searchShown NOTIFY optionsChanged)
  Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
  Q_PROPERTY(qreal menuMaxHeight READ menuMaxHeight NOTIFY menuMaxHeightChanged)
  Q_PROPERTY(bool noMatches READ noMatches NOTIFY entriesChanged)

 public:
  enum Role { LabelRole = Qt::UserRole + 1, ValueRole, CurrentRole };

  explicit SettingsSelectModel(QObject *parent = nullptr);
  // A select that goes while its menu is open tells its section that the menu is closed.
  ~SettingsSelectModel() override;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QAbstractItemModel *optionsModel() const { return optionsModel_; }
  void setOptionsModel(QAbstractItemModel *options);
  // Options given from C++; they replace the options model, if any.
  void setOptions(QList<SelectOption> options);
  QVariant value() const { return value_; }
  void setValue(const QVariant &value);
  QString noneLabel() const { return noneLabel_; }
  void setNoneLabel(const QString &label);
  QString placeholder() const { return placeholder_; }
  void setPlaceholder(const QString &placeholder);
  SettingsSectionState *rowScope() const { return rowScope_; }
  void setRowScope(SettingsSectionState *scope);
  TextController *search() { return &search_; }

  QString shownValue() const;
  bool canOpen() const { return !options_.isEmpty(); }
  bool searchShown() const { return selectHasSearch(options_.size()); }
  bool isOpen() const { return open_; }
  qreal menuMaxHeight() const { return menuMaxHeight_; }
  bool noMatches() const { return entries_.isEmpty(); }

  // A tap on the row: closes an open menu, else opens it with the height that fits below the row
  // (the row's bottom edge in window coordinates). Nothing happens without options.
  Q_INVOKABLE void toggle(qreal windowHeight, qreal rowBottom);
  // Closes the menu (also when the menu closed itself, e.g. on Escape) and clears the search.
  Q_INVOKABLE void close();
  // Reports the entry's value (nothing for the "no value" entry) and closes the menu.
  Q_INVOKABLE void choose(int row);

 signals:
  void optionsChanged();
  void valueChanged();
  void noneLabelChanged();
  void placeholderChanged();
  void rowScopeChanged();
  void shownValueChanged();
  void openChanged();
  void menuMaxHeightChanged();
  void entriesChanged();
  void chosen(const QVariant &value);

 private:
  void setOpen(bool open);
  void refilter();
  void applyOptions(QList<SelectOption> options);
  void followOptionsModel();

  QPointer<QAbstractItemModel> optionsModel_;
  QList<QMetaObject::Connection> optionsModelWatch_;
  QList<SelectOption> options_;
  QVariant value_;
  QString noneLabel_;
  QString placeholder_;
  QPointer<SettingsSectionState> rowScope_;
  TextController search_{this};  // a child, so QML never takes it for its own
  QList<SelectOption> entries_;
  bool open_ = false;
  qreal menuMaxHeight_ = kSelectMenuMaxHeight;
};

}  // namespace tavu
