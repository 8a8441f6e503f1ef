#include <qo/em.h>
#include <qo/logger.h>

#include <gmock/gmock.h>

#include <thread>

namespace vek::test {
namespace {

struct Speaker {
    void speak() const { QO_LOG(kDebug1, this) << "err=" << 5; }
};

TEST(Logger, BuildsOnlyTheLinesOfItsLevel) {
    namespace logger = qo::util::logger;
    std::vector<qo::String> lines;
    logger::setSink([&](const char* tag, const char*, int, const qo::String& text) { lines.push_back(tag + text); });
    logger::setLevel(logger::kDebug1);

    int built = 0;
    QO_LOG(kWarn) << "plain";
    Speaker().speak();
    QO_LOG(kDebug3) << ++built;

    logger::setLevel(logger::kWarn);
    logger::setSink({});
    EXPECT_THAT(lines, testing::ElementsAre("[WARN]plain", "[DBG1]vek::test::Speaker: err=5"));
    EXPECT_EQ(built, 0);
}

void failing() {
    qo::em::report(failing, 7, [](int, int*, qo::String* text) { *text = "seven"; });
}

TEST(CatchError, HearsOnlyItsSourceOnItsThreadWhileItLives) {
    const Speaker other;
    const qo::em::CatchError outer(failing);
    const qo::em::CatchError unrelated(&other);
    std::thread(failing).join();
    EXPECT_EQ(outer.code(), 0);
    {
        const qo::em::CatchError inner(failing);
        failing();
        EXPECT_EQ(testing::PrintToString(inner), "error(7) seven");
    }
    EXPECT_EQ(outer.code(), 7);
    EXPECT_EQ(unrelated.code(), 0);
    EXPECT_EQ(qo::em::CatchError(failing).code(), 0);
}

} // namespace
} // namespace vek::test
