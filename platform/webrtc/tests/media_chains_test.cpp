// How the chains of a call join its pipeline: a chain added to a pipeline that already plays
// stays out of the pipeline's changes of state until it is started, also when the pipeline passes
// its state on to every child again (as it does when a change of state completes late); one added
// before the pipeline plays starts with it.

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/media_chains.h"
#include "platform/webrtc/webrtc_media_factory.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::media;

namespace {

GstState stateOf(GstElement *element) {
  GstState state = GST_STATE_NULL;
  gst_element_get_state(element, &state, nullptr, 5 * GST_SECOND);
  return state;
}

}  // namespace

class MediaChainsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ensureGstreamer(); }

  void aChainStartsWhenItIsStarted_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("added to a playing pipeline") << true;
    QTest::newRow("added before the pipeline plays") << false;
  }
  void aChainStartsWhenItIsStarted() {
    QFETCH(bool, running);
    GstElement *pipeline = gst_pipeline_new(nullptr);
    if (running) QCOMPARE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_SUCCESS);
    GstElement *source = make("audiotestsrc");
    g_object_set(source, "is-live", TRUE, nullptr);
    GstElement *sink = make("fakesink");
    g_object_set(sink, "async", FALSE, nullptr);
    addChain(pipeline, {source, sink});
    // The pipeline passes its state on to its children again.
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    QCOMPARE(stateOf(source), running ? GST_STATE_NULL : GST_STATE_PLAYING);
    QCOMPARE(stateOf(sink), running ? GST_STATE_NULL : GST_STATE_PLAYING);
    syncChain({source, sink});
    QCOMPARE(stateOf(source), GST_STATE_PLAYING);
    QCOMPARE(stateOf(sink), GST_STATE_PLAYING);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
};

TAVU_TEST_GUILESS_MAIN(MediaChainsTest)
#include "media_chains_test.moc"
