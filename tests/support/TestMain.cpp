// The main of every GoogleTest suite: widgets need no display.
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
