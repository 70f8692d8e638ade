// The plain screen texts that carry configured addresses.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/Settings.h"
#include "widgets/BoilerPlateTextController.h"

namespace game::testing {
namespace {

using BP = BoilerPlateTextController;

class BoilerPlateTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = pw::Settings::Current(); }
    void TearDown() override { pw::Settings::SetCurrent(saved_); }

    static void Configure(const std::string& support, const std::string& privacy,
                          const std::string& adPrivacy) {
        pw::Settings s = pw::Settings::Current();
        s.supportEmail = support;
        s.privacyUrl = privacy;
        s.adNetworkPrivacyUrl = adPrivacy;
        pw::Settings::SetCurrent(s);
    }

    pw::Settings saved_;
};

TEST_F(BoilerPlateTest, ConfiguredAddressesGoIntoTheirTexts) {
    Configure("help@example.org", "https://example.org/privacy", "https://ads.example.com/policy");
    EXPECT_EQ(BP::RecoveryFailed(), "Recovery failed, please contact support at help@example.org");
    EXPECT_EQ(
        BP::ConsentBody(),
        "This app collects certain information about your use of our app that we would like your "
        "permission to use for advertising, analytics and notification purposes. We strictly follow our "
        "<link=\"https://example.org/privacy\"><color=blue>Privacy Policy</color></link> to access and "
        "process your information. Consent is optional, and you may use the app without granting consent.");
    EXPECT_EQ(BP::ConsentAdmobBodyNo(),
              "\tOur ad provider will collect contextual information to show non-personalized ads. A unique "
              "identifier is still collected, but it's not used to show personalized ads. Here're their "
              "policies: <link=\"https://ads.example.com/policy\"><color=blue>AdMob</color></link>.");
    EXPECT_EQ(
        BP::ConsentAdmobBodyYes(),
        "You will receive relevant ads! Our ad provider will collect data and use a unique identifier on "
        "your device. You can review their policies:  "
        "<link=\"https://ads.example.com/policy\"><color=blue>AdMob</color></link>.");
}

TEST_F(BoilerPlateTest, AnAddressThatIsNotAPlainWebLinkShowsTheWordWithoutALink) {
    for (const std::string bad : {"", "javascript:alert(1)", "https://x.org/\"><link=evil",
                                  "file:///etc/passwd", "https://x.org/a b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(BP::BlueLink(bad, "AdMob"), "<color=blue>AdMob</color>");
    }
}

TEST(BoilerPlateEntries, FixedTexts) {
    EXPECT_EQ(BP::spaceChar, ' ');
    EXPECT_EQ(BP::ConsentAccept, "\tAccept");
    EXPECT_EQ(
        BP::ConsentFooter,
        "Click the below button to confirm your consent. You can change this consent at any time in the "
        "\"Settings\" page of this app.");
    EXPECT_EQ(BP::ExitMosswhirlButton, "Exit Game");
    EXPECT_EQ(BP::PlayFabIdText, "Playfab ID:");
}

}  // namespace
}  // namespace game::testing
