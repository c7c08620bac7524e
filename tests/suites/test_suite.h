// A QtTest suite inside a test program of several: the suite registers itself under the stem of
// its source file ("translation_test" for translation_test.cpp), and the program's first argument
// names the suite to run. The rest of the arguments go to QTest as in a program of its own.
//
// A suite source ends with one of these in place of QTest's own main macros:
//   TAVU_TEST_MAIN(Class)          the application the program links for (QApplication with
//                                  Qt Widgets, QGuiApplication with Qt Gui, else QCoreApplication)
//   TAVU_TEST_GUILESS_MAIN(Class)  a QCoreApplication
//   TAVU_TEST_APPLESS_MAIN(Class)  no application object
#pragma once

#include <QTest>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define TAVU_TEST_APPLICATION_ QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define TAVU_TEST_APPLICATION_ QGuiApplication
#else
#include <QCoreApplication>
#define TAVU_TEST_APPLICATION_ QCoreApplication
#endif

namespace tavu::testing {

using SuiteMain = int (*)(int argc, char** argv);

// Adds the suite whose source file is `sourceFile` (its __FILE__) to the program. Always true.
bool registerSuite(const char* sourceFile, SuiteMain main);

}  // namespace tavu::testing

#define TAVU_TEST_APP_(Application)        \
  Application app(argc, argv);             \
  app.setAttribute(Qt::AA_Use96Dpi, true);

#define TAVU_TEST_SUITE_(TestObject, ...) TAVU_TEST_SUITE_AT_(__COUNTER__, TestObject, __VA_ARGS__)
#define TAVU_TEST_SUITE_AT_(n, TestObject, ...) TAVU_TEST_SUITE_NAMED_(n, TestObject, __VA_ARGS__)
#define TAVU_TEST_SUITE_NAMED_(n, TestObject, ...)                                                \
  namespace {                                                                                      \
  [[maybe_unused]] const bool tavuSuiteRegistered##n =                                             \
      ::tavu::testing::registerSuite(__FILE__, [](int argc, char** argv) -> int {                  \
        QTest::Internal::callInitMain<TestObject>();                                               \
        __VA_ARGS__                                                                                \
        TestObject suite;                                                                          \
        return QTest::qExec(&suite, argc, argv);                                                   \
      });                                                                                          \
  }

#define TAVU_TEST_MAIN(TestObject) TAVU_TEST_SUITE_(TestObject, TAVU_TEST_APP_(TAVU_TEST_APPLICATION_))
#define TAVU_TEST_GUILESS_MAIN(TestObject) TAVU_TEST_SUITE_(TestObject, TAVU_TEST_APP_(QCoreApplication))
#define TAVU_TEST_APPLESS_MAIN(TestObject) TAVU_TEST_SUITE_(TestObject)
