#include "Platform/Portal/PortalLook.h"
#include "PortalStandIn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brivola {
namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");

// The static locals build the application on the first call and keep it for the rest of the
// process. QCoreApplication keeps using argc and argv, so they must live as long as it does.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "PlatformPortalTests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Runs the event loop until the condition holds or five seconds have gone by.
bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    // The condition is tested before any events are processed, so one that already holds returns
    // at once.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class PortalLookTest : public testing::Test {
protected:
    PortalLookTest() {
        // The application comes first because the bus tests need its event loop for the replies.
        ensureApplication();
        bus = std::make_unique<PrivateBus>();
    }

    std::unique_ptr<PrivateBus> bus;
};

TEST(PortalLookSettings, TheFollowedSettingsDescribeTheAppearance) {
    using Settings = PortalLook::Settings;
    // The portal's numbers are unsigned, and the type matters: the case with a bool under
    // color-scheme is ignored instead of being read as 1.
    const auto u = [](unsigned value) { return QVariant::fromValue(static_cast<uint>(value)); };
    struct Case {
        const char* name;
        Settings settings;
        DesktopAppearance want;
    };
    // For color-scheme, 1 is dark, 2 is light, and 0 or an unknown number leaves dark without a
    // value, which differs from false. The animation key works the other way round: false asks for
    // less motion, and it wins even when reduced-motion says 0.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"prefers dark", {{{appearance, "color-scheme"}, u(1)}}, {.dark = true}},
        {"prefers light", {{{appearance, "color-scheme"}, u(2)}}, {.dark = false}},
        {"no preference", {{{appearance, "color-scheme"}, u(0)}}, {}},
        {"an unknown scheme", {{{appearance, "color-scheme"}, u(7)}}, {}},
        {"a scheme of the wrong type", {{{appearance, "color-scheme"}, QVariant(true)}}, {}},
        {"higher contrast", {{{appearance, "contrast"}, u(1)}}, {.increasedContrast = true}},
        {"reduced motion", {{{appearance, "reduced-motion"}, u(1)}}, {.reduceMotion = true}},
        {"animations off", {{{gnome, "enable-animations"}, QVariant(false)}}, {.reduceMotion = true}},
        {"animations on", {{{gnome, "enable-animations"}, QVariant(true)}}, {}},
        {"either asks for less motion",
         {{{appearance, "reduced-motion"}, u(0)}, {{gnome, "enable-animations"}, QVariant(false)}},
         {.reduceMotion = true}},
        {"another group's key of the same name", {{{gnome, "color-scheme"}, u(1)}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortalLook::appearanceOf(c.settings), c.want) << c.name;
    }
}

TEST_F(PortalLookTest, ReadsThePortalOnceAndFollowsEveryChange) {
    ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
    PortalStandIn portal(bus->connect("portal"));
    portal.set(appearance, "color-scheme", QVariant::fromValue(1U));
    portal.set(appearance, "contrast", QVariant::fromValue(0U));
    portal.set(gnome, "enable-animations", true);

    PortalLook look(bus->connect("client"));
    int heard = 0;
    // The watch is placed before the event loop turns, so the first answer is heard as well and
    // the count starts at 1.
    Registration watch = look.observeAppearance([&] { ++heard; });
    EXPECT_FALSE(look.hasAnswered()) << "the start does not wait for the portal";
    ASSERT_TRUE(waitFor([&] { return look.hasAnswered(); }));
    EXPECT_EQ(look.appearance(), (DesktopAppearance{.dark = true}));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(portal.reads(), 1);

    struct Step {
        QString group;
        const char* key;
        QVariant value;
        DesktopAppearance want;
    };
    // The steps build on each other, so each expected value carries over what earlier steps set.
    // Scheme 0 in the fourth step clears dark but leaves contrast and motion as they were.
    const Step steps[] = {
        {appearance, "contrast", QVariant::fromValue(1U), {.dark = true, .increasedContrast = true}},
        {appearance, "color-scheme", QVariant::fromValue(2U), {.dark = false, .increasedContrast = true}},
        {gnome, "enable-animations", false, {.dark = false, .increasedContrast = true, .reduceMotion = true}},
        {appearance,
         "color-scheme",
         QVariant::fromValue(0U),
         {.increasedContrast = true, .reduceMotion = true}},
        {gnome, "enable-animations", true, {.increasedContrast = true}},
    };
    for (const Step& step : steps) {
        // The count is taken before the change is sent, so the wait can't be satisfied by an
        // earlier notification.
        const int before = heard;
        portal.set(step.group, step.key, step.value);
        ASSERT_TRUE(waitFor([&] { return heard > before; })) << step.key;
        EXPECT_EQ(look.appearance(), step.want) << step.key;
    }

    // A setting the program does not follow says nothing; the next followed one is heard once.
    const int before = heard;
    // Both signals come from one sender and arrive in order. Had the theme been heard, the wait
    // could end with the contrast still raised, or the count could be two higher.
    portal.set(gnome, "gtk-theme", QStringLiteral("Adwaita-dark"));
    portal.set(appearance, "contrast", QVariant::fromValue(0U));
    ASSERT_TRUE(waitFor([&] { return heard > before; }));
    EXPECT_EQ(heard, before + 1);
    EXPECT_EQ(look.appearance(), DesktopAppearance{});

    // A cancelled watch hears no more.
    watch.cancel();
    portal.set(appearance, "color-scheme", QVariant::fromValue(1U));
    // Waiting for the dark appearance proves that the change arrived, so the unchanged count is
    // due to the cancelled watch and not to a signal still on its way.
    ASSERT_TRUE(waitFor([&] { return look.appearance().dark == true; }));
    EXPECT_EQ(heard, before + 1);
}

TEST_F(PortalLookTest, APortalThatComesLaterIsReadAndFollowed) {
    ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
    PortalLook look(bus->connect("early"));
    // No portal owns the name yet, and the failed read still counts as an answer, so the program
    // isn't left waiting.
    ASSERT_TRUE(waitFor([&] { return look.hasAnswered(); }));
    EXPECT_EQ(look.appearance(), DesktopAppearance{});

    // The initial values are stored before the service name is taken, and no change signal is sent
    // for them. The look can learn of the dark scheme just by reading when the portal appears.
    auto portal = std::make_unique<PortalStandIn>(
        bus->connect("late"), std::map<std::pair<QString, QString>, QVariant>{
                                  {{appearance, "color-scheme"}, QVariant::fromValue(1U)}});
    ASSERT_TRUE(waitFor([&] { return look.appearance().dark == true; })) << "read when it appears";
    portal->set(appearance, "contrast", QVariant::fromValue(1U));
    ASSERT_TRUE(waitFor([&] { return look.appearance().increasedContrast; })) << "followed from then on";

    // A portal that goes away takes its settings with it.
    portal.reset();
    ASSERT_TRUE(waitFor([&] { return look.appearance() == DesktopAppearance{}; }));
}

TEST_F(PortalLookTest, WithoutAPortalOrABusTheDesktopStatesNothing) {
    ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
    PortalLook alone(bus->connect("alone"));
    ASSERT_TRUE(waitFor([&] { return alone.hasAnswered(); })) << "an error is an answer";
    EXPECT_EQ(alone.appearance(), DesktopAppearance{});

    PortalLook unconnected(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    // Without a connection there is nothing to wait for, so the answer is there at once, with no
    // turn of the event loop.
    EXPECT_TRUE(unconnected.hasAnswered());
    EXPECT_EQ(unconnected.appearance(), DesktopAppearance{});
}

} // namespace
} // namespace brivola
