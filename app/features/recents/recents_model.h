#pragma once
// The view-model of the call history screen: the rows of the loaded pages as the filter, the
// number choice and the search leave them, grouped by day and with repeated calls folded; what
// the body and the footer show; and the screen's actions (call back, the details, the voicemail
// a caller left, loading further pages).
//
// Further pages load by themselves while a narrowed view shows fewer than 30 calls (up to 12
// pages) and whenever the list is scrolled near its end. A page that fails to load stops the
// narrowed view's own loading until the filter, the number choice, the search or the first page
// changes, the user refreshes, or a scroll near the end loads a page, so a failing server is not
// asked again and again. "Load more" shows only while the view is not narrowed.

#include "core/api/history_page.h"
#include "core/api/phone_profile.h"
#include "core/api/tavu_api.h"
#include "core/api/voicemail.h"
#include "core/navigation/focus_request.h"
#include "core/contacts/device_contacts.h"
#include "core/widgets/option_list.h"
#include "core/widgets/row_list.h"
#include "core/widgets/text_controller.h"
#include "features/recents/call_filter.h"
#include "features/recents/recent_rows.h"
#include "platform/state/state.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcoroqmltask.h>

#include <optional>

namespace tavu {

class RecentsModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Face face READ face NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // The history holds at least one call: the search and the filters show.
  Q_PROPERTY(bool hasCalls READ hasCalls NOTIFY changed)
  Q_PROPERTY(int filter READ filter NOTIFY changed)
  // The five filters, as a list model with the roles value and label.
  Q_PROPERTY(QAbstractItemModel *filterOptions READ filterOptions CONSTANT)
  Q_PROPERTY(QString numberFilter READ numberFilter NOTIFY changed)
  // "All numbers" and each number choice, roles value and label; empty with fewer than two
  // choices.
  Q_PROPERTY(QAbstractItemModel *numberOptions READ numberOptions CONSTANT)
  Q_PROPERTY(Footer footer READ footer NOTIFY changed)
  // Roles: kind, key, recordId, name, number, missed, alias, extension, count, icon, iconSmall,
  // summary, time, hasVoicemail, expanded, runCalls (a run's calls as a list model with the roles
  // recordId, icon, iconSmall, time, summary, missed, hasVoicemail; the same model while the run
  // lasts).
  Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
  Q_PROPERTY(tavu::TextController *search READ search CONSTANT)

 public:
  // The body: the first load, its failure, a history without calls, nothing passing, the list.
  enum class Face { Loading, Failed, NoCalls, NoMatch, List };
  Q_ENUM(Face)
  // After the last row: nothing (no more pages), the "Load more" button, or progress.
  enum class Footer { None, LoadMore, Progress };
  Q_ENUM(Footer)
  enum class Kind { Heading = int(RecentRow::Kind::Heading), Call = int(RecentRow::Kind::Call), Run = int(RecentRow::Kind::Run) };
  Q_ENUM(Kind)

  static constexpr int kEnoughCalls = 30;
  static constexpr int kMaxAutoPages = 12;
  static constexpr double kLoadAhead = 300;

  explicit RecentsModel(QObject *parent = nullptr);

  Face face() const { return face_; }
  QString errorText() const { return errorText_; }
  bool hasCalls() const { return hasCalls_; }
  int filter() const { return int(filter_); }
  OptionList *filterOptions() { return &filterOptions_; }
  QString numberFilter() const { return numberFilter_; }
  OptionList *numberOptions() { return &numberOptions_; }
  Footer footer() const { return footer_; }
  RowList<RecentRow> *rows() { return &rows_; }
  TextController *search() { return &search_; }
  // Automatic loading stopped after a failed page.
  bool autoLoadHalted() const { return halted_; }

  Q_INVOKABLE void chooseFilter(int filter);
  Q_INVOKABLE void chooseNumber(const QString &key);
  Q_INVOKABLE void toggleRun(const QString &key);
  // The header's Refresh and the error state's "Try again": the history loads again.
  Q_INVOKABLE void refresh();
  // Pull to refresh: completes once the history has loaded again (never fails).
  Q_INVOKABLE QCoro::QmlTask pullRefresh();
  // The footer's "Load more".
  Q_INVOKABLE void loadMore();
  // The list scrolled: `toEnd` px of it are left below the view; under kLoadAhead asks the next
  // page.
  Q_INVOKABLE void scrolled(double toEnd);
  // Calls the number of a record back on the line and caller ID it used.
  Q_INVOKABLE void callBack(const QString &recordId);
  // Shows the voicemail the call left alone in the inbox.
  Q_INVOKABLE void openVoicemail(const QString &recordId);
  // What the details dialog shows of a call: name, number, named, missed, direction, when,
  // duration ("" for none), callId, hasRecordings, recordingSubtitle. Empty for an unknown id.
  Q_INVOKABLE QVariantMap details(const QString &recordId) const;
  // The record, for the recording player.
  Q_INVOKABLE QVariant record(const QString &recordId) const;
  Q_INVOKABLE void copyNumber(const QString &number) const;
  Q_INVOKABLE void copyCallId(const QString &id) const;

 signals:
  void changed();
  // The section's search box is asked for (a shortcut); sent once the box shows.
  void focusSearchRequested();

 protected:
  void attached(state::Container &container) override;

 private:
  void rebuild();
  void keepRunCalls(const QList<RecentRow> &rows);
  QVariant runCallsOf(const RecentRow &row) const;
  void offerSearchFocus();
  bool narrowed() const;
  void resumeAutoLoad();
  void scheduleAutoLoad();
  void askLoadMore(bool automatic);
  QCoro::Task<> runLoadMore(int pageBefore, quint64 firstPageBefore);
  const CallRecord *find(const QString &recordId) const;
  const PhoneProfile *profile() const;

  state::AsyncValue<HistoryPage> history_ = state::AsyncValue<HistoryPage>::loading();
  std::optional<PhoneProfile> profile_;
  QHash<QString, QString> colleagueNames_;
  QList<Voicemail> voicemails_;
  DeviceContacts contacts_;
  bool groupRepeated_ = true;

  CallFilter filter_ = CallFilter::all;
  QString numberFilter_;
  QSet<QString> expandedRuns_;
  TextController search_;

  Face face_ = Face::Loading;
  QString errorText_;
  bool hasCalls_ = false;
  OptionList filterOptions_;
  OptionList numberOptions_;
  Footer footer_ = Footer::None;
  // The calls of each run the rows hold, by the run's key; children of this model.
  QHash<QString, RowList<RunCall> *> runCalls_;
  RowList<RecentRow> rows_;

  // A fresh first page landed this many times; a load-more that began before one is no failure.
  QPointer<FocusRequest> searchFocus_;
  quint64 firstPages_ = 0;
  bool loadInFlight_ = false;
  bool autoLoadPosted_ = false;
  bool halted_ = false;
};

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::CallRecord)
