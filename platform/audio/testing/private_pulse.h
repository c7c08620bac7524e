#pragma once
// A private PulseAudio sound server for the tests that play or record through a real one: it runs
// in a temporary folder with a null sink (whose monitor hears what is played) and a null source,
// and is stopped when the object goes, also when the test fails. A device that goes away ends
// the streams on it (the server does not move them to another device), as on sound systems
// that leave that to the program.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tavu::platform::testing {

class PrivatePulse {
 public:
  static inline const QString kSink = QStringLiteral("tavu_test_sink");
  static inline const QString kMic = QStringLiteral("tavu_test_mic");

  // Starts the server and points this process at it (PULSE_SERVER); the reason when it cannot
  // run here, else an empty text.
  QString start();
  ~PrivatePulse();

  // The environment a child process (parec, pacat) needs to reach this server.
  QProcessEnvironment clientEnvironment() const;

  // More of the running server, for tests that need several devices: loads a module with its
  // arguments (its index in *index, when given), unloads one, or sets the default sink and source
  // (pactl). The reason when it failed, else an empty text.
  QString load(const QString &module, const QString &arguments, int *index = nullptr);
  QString unload(int index);
  QString setDefaults(const QString &sink, const QString &source);

 private:
  QTemporaryDir dir_;
  QString socket_;
  QProcess process_;
};

}  // namespace tavu::platform::testing
