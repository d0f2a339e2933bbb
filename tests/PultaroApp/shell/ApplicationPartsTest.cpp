// The application's smaller parts: the single instance's hand-over, the
// value transformers and the logind backend.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/SingleInstance.h"
#include "PultaroApp/shell/ValueTransformers.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using std::chrono::milliseconds;

TEST(ValueTransformers, SizeTextsAndTheSimFaultFlag) {
    const auto key = [](const QString& k) { return k + QStringLiteral(" %@"); };
    pn::registerApplicationValueTransformers(key);
    const auto kb = pn::valueTransformerForName(QStringLiteral("prettyKBytes"));
    const auto mb = pn::valueTransformerForName(QStringLiteral("prettyMBytes"));
    const auto sim = pn::valueTransformerForName(QStringLiteral("isSimFault"));
    ASSERT_TRUE(kb && mb && sim);
    const QLocale locale;
    EXPECT_EQ(kb(512).toString(), "formatter.prettysize.kb " + locale.toString(512.0, 'f', 2));
    EXPECT_EQ(kb(2048).toString(), "formatter.prettysize.mb " + locale.toString(2.0, 'f', 2));
    EXPECT_EQ(kb(3145728).toString(), "formatter.prettysize.gb " + locale.toString(3.0, 'f', 2));
    EXPECT_EQ(mb(2048).toString(), "formatter.prettysize.mb " + locale.toString(2048.0, 'f', 2));
    EXPECT_EQ(sim(-1), QVariant(true));
    EXPECT_EQ(sim(0), QVariant(false));
    EXPECT_FALSE(sim(QVariant()).isValid());
    EXPECT_EQ(pn::valueTransformerForName(QStringLiteral("prettyMBytesRoaming"))(2048), mb(2048));
}

// The hand-over between two instances, in one process: the first listens,
// the second finds it and sends its documents.
TEST(SingleInstanceHandOver, ASecondInstanceForwardsItsDocumentsAbsolute) {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir folder;
    const QString socketName = folder.filePath(QStringLiteral("pultaro-test"));
    SingleInstance first(socketName);
    ASSERT_TRUE(first.listen());
    QStringList received;
    bool told = false;
    QObject::connect(&first, &SingleInstance::documentsReceived, [&](const QStringList& paths) {
        received = paths;
        told = true;
    });

    SingleInstance second(socketName);
    ASSERT_FALSE(second.listen());
    // The sender blocks until written; the first instance reads on its event loop.
    ASSERT_TRUE(second.forwardToRunning({folder.filePath("a.xml"), QStringLiteral("/tmp/b.xml")}));
    QElapsedTimer waited;
    waited.start();
    while (!told && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(told);
    EXPECT_EQ(received, (QStringList{folder.filePath("a.xml"), QStringLiteral("/tmp/b.xml")}));
}

TEST(SingleInstanceHandOver, AStaleSocketIsTakenOver) {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir folder;
    const QString socketName = folder.filePath(QStringLiteral("pultaro-stale"));
    QFile stale(socketName);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));  // a leftover file where the socket goes
    stale.close();
    SingleInstance instance(socketName);
    EXPECT_TRUE(instance.listen());
}

}  // namespace
