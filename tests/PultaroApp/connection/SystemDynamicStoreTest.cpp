// The system's dynamic store on the application's main loop: a link made in
// a private network namespace reaches the watch on the main thread. Needs
// root; skipped otherwise.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>

#include "PultaroApp/connection/SystemDynamicStore.h"

TEST(SystemDynamicStore, ChangesReachTheWatchOnTheMainLoop) {
    // Only root may create a network namespace without a user namespace around it, so the test
    // skips instead of failing for ordinary users.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private network namespace";
    if (std::system("ip -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs ip (iproute2)";
    // The namespace applies to this thread and to what it starts afterwards, so it must come
    // before the store opens and before ip runs. Both then see the same private set of interfaces,
    // and the host's own stay untouched.
    if (::unshare(CLONE_NEWNET) != 0)
        GTEST_SKIP() << "no private network namespace: " << std::strerror(errno);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    std::shared_ptr<platform::DynamicStore> store = SystemDynamicStore::open();
    ASSERT_TRUE(store);
    bool heard = false;
    bool onMainThread = false;
    // The callback writes to locals by reference, so it may only fire while this test body is
    // running.
    store->watch({platform::interfaceLinkKey("sa")}, {}, [&](const std::vector<std::string>&) {
        heard = true;
        onMainThread = QThread::currentThread() == application.thread();
    });
    ASSERT_EQ(std::system("ip link add sa type veth peer name sb"), 0);

    QElapsedTimer waited;
    waited.start();
    // Nothing calls exec() here, so the loop turns by hand until the callback sets the flag.
    while (!heard && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(heard);
    EXPECT_TRUE(onMainThread);
    // A veth end that was never brought up has no active link, so its entry exists and says false.
    EXPECT_EQ(store->get(platform::interfaceLinkKey("sa"))->find("Active")->asBoolean(), false);
}
