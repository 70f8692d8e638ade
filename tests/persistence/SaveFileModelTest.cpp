#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "persistence/JsonTextForm.h"
#include "persistence/SaveFileModel.h"
#include "persistence/SaveGameController.h"
#include "persistence/SaveTestSupport.h"

namespace game {
namespace {

using game::testing::FullyPopulatedRecord;

TEST(SaveFileModel, NewGameDefaults) {
    // The constructor stamps LastTimePlayed from the clock, so the value can only be bracketed by
    // two readings. Equality is allowed at both ends because neighbouring readings may give the
    // same instant.
    const auto before = Now();
    const SaveFileModel r;
    const auto after = Now();

    EXPECT_FALSE(r.CloudSaveName.has_value());
    EXPECT_GE(r.LastTimePlayed, before);
    EXPECT_LE(r.LastTimePlayed, after);
    EXPECT_EQ(r.TotalTimePlayed, 0.0f);
    EXPECT_FALSE(r.AskedToCreateAccount);
    EXPECT_FALSE(r.Consent.has_value()) << "no consent record until the screen is finished";
    EXPECT_EQ(r.SoundVolume, 0.5f);
    EXPECT_EQ(r.MusicVolume, 0.5f);
    EXPECT_FALSE(r.KeepScreenAwake || r.HasLoggedIntoGooglePlay || r.HasLeftReview ||
                 r.UseScientificNotation);
    EXPECT_EQ(r.TimeTillAskForReviewInSeconds, 3600.0f);
    // Stops the test if a sub-record is absent, since the lines below dereference them.
    ASSERT_TRUE(r.TutorialModel && r.StatsModel && r.OverDriveModel && r.GeneralUpgradeModel &&
                r.AdDataModel);
    EXPECT_EQ(*r.TutorialModel, (TutorialModel{false, true}));
    EXPECT_EQ(*r.StatsModel, StatsModel{});
    EXPECT_EQ(r.OverDriveModel->OverdriveCooldownTime, 5.0f);
    EXPECT_EQ(r.OverDriveModel->CooldownSecondReductionLevel, 0.0f);
    EXPECT_EQ(r.OverDriveModel->TeethDamageMultiplierLevel, 0.0f);
    EXPECT_EQ(*r.GeneralUpgradeModel, GeneralUpgradeModel{});
    EXPECT_EQ(*r.AdDataModel, (AdDataModel{0, 0, false}));
    EXPECT_EQ(r.SelectedMaterialType, ElementType::Graphite);
    EXPECT_EQ(r.SelectedTeethType, ElementType::Graphite);
    EXPECT_TRUE(r.ElementsCollected.empty());
    EXPECT_TRUE(r.MaterialFurnanceTimesUpgraded.empty());
    EXPECT_TRUE(r.GrinderFurnanceTimesUpgraded.empty());
    EXPECT_EQ(r.CurrentCash, 0.0);
    EXPECT_EQ(r.CurrentGems, 0.0);
    EXPECT_FALSE(r.BatterySaver || r.HideParticles || r.ClearMaterialsOnChange);

    // A new record holds just the unlocked Graphite entry in both maps. The locked entries for the
    // other elements are added by PopulateMissingSaveData, not by the constructor.
    ASSERT_EQ(r.MaterialData.size(), 1u);
    EXPECT_EQ(r.MaterialData.at(ElementType::Graphite),
              (MaterialSaveData{ElementType::Graphite, true, 0, 0, 0}));
    ASSERT_EQ(r.GrinderData.size(), 1u);
    EXPECT_EQ(r.GrinderData.at(ElementType::Graphite),
              (GrinderSaveData{ElementType::Graphite, true, 0, 0, 0, false}));
}

// The two maps are completed independently: Sodium keeps its levels as a material and still gets a
// locked entry as a grinder. Existing entries must stay untouched, or loading an older save would
// wipe progress.
TEST(SaveFileModel, PopulateMissingSaveDataAddsLockedEntriesAndKeepsExistingOnes) {
    SaveFileModel r;
    // An older build's record: Sodium known as a material with progress, unknown as a grinder.
    r.MaterialData[ElementType::Sodium] = MaterialSaveData{ElementType::Sodium, true, 12, 3, 4};
    r.GrinderData[ElementType::Graphite].CurrentTeethCountLevel = 9;
    SaveGameController::PopulateMissingSaveData(r);

    ASSERT_EQ(r.MaterialData.size(), static_cast<std::size_t>(kElementTypeCount));
    ASSERT_EQ(r.GrinderData.size(), static_cast<std::size_t>(kElementTypeCount));
    for (std::int32_t i = 0; i < kElementTypeCount; ++i) {
        const auto e = static_cast<ElementType>(i);
        SCOPED_TRACE(ElementTypeName(e));
        // The element is stored twice, as the map key and inside the entry, and the two have to
        // agree. The reader refuses an entry where they differ.
        EXPECT_EQ(r.MaterialData.at(e).ElementType, e);
        EXPECT_EQ(r.GrinderData.at(e).ElementType, e);
        // These two had entries before the call, so they are compared one by one after the loop.
        if (e == ElementType::Graphite || e == ElementType::Sodium) continue;
        EXPECT_EQ(r.MaterialData.at(e), (MaterialSaveData{e, false, 0, 0, 0}));
        EXPECT_EQ(r.GrinderData.at(e), (GrinderSaveData{e, false, 0, 0, 0, false}));
    }
    EXPECT_EQ(r.MaterialData.at(ElementType::Sodium),
              (MaterialSaveData{ElementType::Sodium, true, 12, 3, 4}));
    EXPECT_EQ(r.GrinderData.at(ElementType::Sodium),
              (GrinderSaveData{ElementType::Sodium, false, 0, 0, 0, false}));
    EXPECT_TRUE(r.MaterialData.at(ElementType::Graphite).Unlocked);
    EXPECT_EQ(r.GrinderData.at(ElementType::Graphite).CurrentTeethCountLevel, 9);
    EXPECT_TRUE(r.ElementsCollected.empty()) << "counts are not filled in";

    // A second pass must change nothing, because a record that was completed and saved goes
    // through the same step at its next load.
    const SaveFileModel once = r;
    SaveGameController::PopulateMissingSaveData(r);
    EXPECT_EQ(r, once);
}

TEST(JsonTextForm, FullyPopulatedRecordRoundTripsExactly) {
    const SaveFileModel original = FullyPopulatedRecord();
    const std::string text = JsonTextForm::Serialize(original);
    std::string error;
    const auto read = JsonTextForm::Deserialize(text, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, original);
    // Writing the record that was read must give the same text again, which also catches
    // differences that the comparison of records might overlook.
    EXPECT_EQ(JsonTextForm::Serialize(*read), text);
}

TEST(JsonTextForm, NumbersRoundTripBitForBit) {
    struct Case {
        float f;
        double d;
    };
    const float fmax = std::numeric_limits<float>::max();
    const double dmin = std::numeric_limits<double>::denorm_min();
    // The values sit at the edges of the formats. 16777217 is 2^24 + 1, which a float rounds to
    // 16777216, and 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992. The
    // smallest values and 3e-39f are subnormal. JSON has no number for infinity, so the text form
    // needs its own way to carry it.
    const Case cases[] = {
        {0.1f, 0.1},
        {1.0f / 3.0f, 1.0 / 3.0},
        {16777217.0f, 9007199254740993.0},
        {std::numeric_limits<float>::denorm_min(), dmin},
        {fmax, std::numeric_limits<double>::max()},
        {-0.0f, -0.0},
        {std::numeric_limits<float>::infinity(), -std::numeric_limits<double>::infinity()},
        {3e-39f, 1e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " / " + std::to_string(c.d));
        SaveFileModel r;
        r.SoundVolume = c.f;
        r.CurrentCash = c.d;
        const auto read = JsonTextForm::Deserialize(JsonTextForm::Serialize(r));
        ASSERT_TRUE(read);
        // -0.0 equals 0.0, so the comparison of values alone would miss a lost sign.
        EXPECT_EQ(std::signbit(read->SoundVolume), std::signbit(c.f));
        EXPECT_EQ(read->SoundVolume, c.f);
        EXPECT_EQ(std::signbit(read->CurrentCash), std::signbit(c.d));
        EXPECT_EQ(read->CurrentCash, c.d);
    }
    // NaN is unequal to itself and can't go through the table above, so it is checked with isnan.
    SaveFileModel r;
    r.CurrentGems = std::numeric_limits<double>::quiet_NaN();
    const auto read = JsonTextForm::Deserialize(JsonTextForm::Serialize(r));
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::isnan(read->CurrentGems));
}

TEST(JsonTextForm, LayoutTagsOrderAndPlainNumbers) {
    SaveFileModel r;
    r.SoundVolume = 0.1f;
    r.CurrentCash = 250;
    r.SelectedTeethType = ElementType::Tin;
    r.StatsModel.reset();
    r.ElementsCollected[ElementType::Calcuim] = 2;
    const auto json = JsonTextForm::ToJson(r);

    ASSERT_TRUE(json.is_object());
    auto key = json.begin();
    const char* expectedOrder[] = {"$type",           "CloudSaveName",        "LastTimePlayed",
                                   "TotalTimePlayed", "AskedToCreateAccount", "Consent",
                                   "SoundVolume"};
    for (const char* name : expectedOrder) {
        ASSERT_NE(key, json.end());
        EXPECT_EQ(key.key(), name);
        ++key;
    }
    EXPECT_EQ((--json.end()).key(), "CloudWriteDevice");
    EXPECT_EQ(json.size(), 33u);  // the tag and 32 fields

    EXPECT_EQ(json["$type"], "Pebblewick.SaveFileModel");
    EXPECT_TRUE(json["CloudSaveName"].is_null());
    EXPECT_TRUE(json["Consent"].is_null());
    EXPECT_TRUE(json["StatsModel"].is_null());
    EXPECT_EQ(json["TutorialModel"]["$type"], "Pebblewick.TutorialModel");
    EXPECT_EQ(json["SelectedTeethType"], 8);
    EXPECT_EQ(json["ElementsCollected"]["Calcuim"], 2.0);
    EXPECT_TRUE(json["ElementsCollected"].contains("$type"));
    EXPECT_EQ(json["MaterialData"]["Graphite"]["ElementType"], 0);
    EXPECT_TRUE(json["GrinderData"]["Graphite"]["CurrentTeethCountLevel"].is_number_integer());
    EXPECT_TRUE(json["LastTimePlayed"].is_string());
    EXPECT_TRUE(ParseIso8601(json["LastTimePlayed"].get<std::string>()).has_value());

    const std::string text = JsonTextForm::Serialize(r);
    EXPECT_NE(text.find("\"SoundVolume\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"CurrentCash\":250"), std::string::npos) << text;
}

// The reader starts from a constructed record that already has Graphite entries and sub-records.
// Maps must be replaced and not merged: a merge would leave Graphite beside Sodium and give a size
// of 2. A null must clear the sub-record the constructor made.
TEST(JsonTextForm, ReadingReplacesWhatTheConstructorFilledIn) {
    SaveFileModel written;
    written.MaterialData.clear();
    written.MaterialData[ElementType::Sodium] = MaterialSaveData{ElementType::Sodium, true, 5, 1, 2};
    written.GrinderData.clear();
    written.StatsModel.reset();
    written.TutorialModel.reset();

    const auto read = JsonTextForm::Deserialize(JsonTextForm::Serialize(written));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->MaterialData.size(), 1u);
    EXPECT_TRUE(read->MaterialData.contains(ElementType::Sodium));
    EXPECT_TRUE(read->GrinderData.empty());
    EXPECT_FALSE(read->StatsModel.has_value());
    EXPECT_FALSE(read->TutorialModel.has_value());
    EXPECT_EQ(*read, written);
}

// Old and newer files both have to load. Defaults also hold inside a sub-record that is only
// partly written: the cooldown stays 5 although the text names just the damage level. MaterialData
// is missing, so its one Graphite entry remains.
TEST(JsonTextForm, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    const auto read = JsonTextForm::Deserialize(
        R"({"$type":"Pebblewick.SaveFileModel","CurrentGems":7,"SomethingNew":{"x":1},
            "OverDriveModel":{"$type":"Pebblewick.OverDriveModel","TeethDamageMultiplierLevel":2}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->CurrentGems, 7.0);
    EXPECT_EQ(read->OverDriveModel->TeethDamageMultiplierLevel, 2.0f);
    EXPECT_EQ(read->OverDriveModel->OverdriveCooldownTime, 5.0f);
    EXPECT_EQ(read->MaterialData.size(), 1u);
}

TEST(JsonTextForm, BadInputIsRejectedWithTheMemberNamed) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The second text is a fragment of the error, mostly the dotted path to the bad member. Sodium
    // is element 1, so an ElementType of 2 contradicts its key. 4294967296 is 2^32 and would turn
    // into 0 if cut to 32 bits, and 1.5 must not be truncated to 1. Null is refused for a plain
    // number, though it is valid for a sub-record.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1,2]", "expected an object"},
        {R"({"$type":"Other.Thing"})", "type tag"},
        {R"({"CurrentCash":"lots"})", "SaveFileModel.CurrentCash"},
        {R"({"TotalTimePlayed":null})", "SaveFileModel.TotalTimePlayed"},
        {R"({"SelectedMaterialType":true})", "SaveFileModel.SelectedMaterialType"},
        {R"({"LastTimePlayed":"yesterday"})", "SaveFileModel.LastTimePlayed"},
        {R"({"ElementsCollected":{"Kryptonite":1}})", "SaveFileModel.ElementsCollected.Kryptonite"},
        {R"({"MaterialData":{"Sodium":{"ElementType":2}}})", "SaveFileModel.MaterialData.Sodium.ElementType"},
        {R"({"GrinderData":{"Tin":{"ElementType":8,"CurrentTeethCountLevel":4294967296}}})",
         "SaveFileModel.GrinderData.Tin.CurrentTeethCountLevel"},
        {R"({"GrinderData":{"Tin":{"ElementType":8,"CurrentTeethCountLevel":1.5}}})",
         "CurrentTeethCountLevel"},
        {R"({"StatsModel":{"$type":"Pebblewick.AdDataModel"}})", "SaveFileModel.StatsModel"},
        {R"({"Consent":true})", "SaveFileModel.Consent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(JsonTextForm::Deserialize(c.text, &error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(JsonTextForm, DateTimesKeepTheInstantAcrossZoneForms) {
    const DateTime now = Now();
    // The clock value is compared unrounded, so the text has to carry all the fraction digits that
    // Now() yields. A failed parse gives an empty optional, which is unequal to the time and fails
    // the check.
    EXPECT_EQ(ParseIso8601(FormatIso8601(now)), now);
    const auto utc = ParseIso8601("2024-03-09T16:45:12.5Z");
    ASSERT_TRUE(utc);
    // The offset is subtracted to reach UTC: 17:45 at +01:00 and 11:15 at -0530 are both 16:45.
    // The offset may be written with or without a colon, and .5 and .500 are the same fraction.
    EXPECT_EQ(ParseIso8601("2024-03-09T17:45:12.500+01:00"), utc);
    EXPECT_EQ(ParseIso8601("2024-03-09T11:15:12.5-0530"), utc);
    EXPECT_EQ(ParseIso8601(FormatIso8601(*utc)), utc);
    // Refused are an empty text, a date without a time, month 13, a character left over after the
    // offset, and a decimal point without digits.
    for (const char* bad :
         {"", "2024-03-09", "2024-13-01T00:00:00Z", "2024-03-09T17:45:12+01:00x", "2024-03-09T17:45:12."}) {
        EXPECT_FALSE(ParseIso8601(bad).has_value()) << bad;
    }
}

TEST(JsonTextForm, BytesToStringDecodesUtf8AndReplacesInvalidBytes) {
    const std::vector<std::uint8_t> valid = {'S', 0xC3, 0xA4, 'v', 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x92, 0x8E};
    EXPECT_EQ(JsonTextForm::BytesToString(valid), "S\xC3\xA4v\xE2\x82\xAC\xF0\x9F\x92\x8E");
    // One replacement character stands for each bad byte. FF gives one. After b, C3 lacks its
    // second byte and ED A0 80 encodes a surrogate, which UTF-8 forbids, so that makes 1 + 3 = 4.
    // The cut-off E2 82 at the end gives two.
    const std::vector<std::uint8_t> invalid = {'a', 0xFF, 'b', 0xC3, 0xED, 0xA0, 0x80, 'c', 0xE2, 0x82};
    // The literal is split before b and c because both are hex digits, and a hex escape takes in
    // as many digits as follow it.
    EXPECT_EQ(JsonTextForm::BytesToString(invalid),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD");

    // A record holding such text still serialises, as valid UTF-8.
    SaveFileModel r;
    // By default the JSON library throws when it writes invalid UTF-8, so the text has to be
    // repaired first. Such a name comes back changed, with the replacement character in place of
    // the bad byte.
    r.CloudSaveName = std::string("Save \xFF");
    const auto read = JsonTextForm::Deserialize(JsonTextForm::Serialize(r));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->CloudSaveName, "Save \xEF\xBF\xBD");
}

TEST(JsonTextForm, ListsCarryTagAndValues) {
    const auto list = JsonTextForm::MakeList("LogRecord", nlohmann::ordered_json::array({1, 2}));
    EXPECT_EQ(list.dump(), R"({"$type":"Pebblewick.List<LogRecord>","$values":[1,2]})");
    std::string error;
    const auto* values = JsonTextForm::ListValues(list, "LogRecord", &error);
    ASSERT_NE(values, nullptr) << error;
    EXPECT_EQ(values->size(), 2u);
    // Null is the failure result, both for a list tagged with another element type and for a bare
    // array without the tagged object around it.
    EXPECT_EQ(JsonTextForm::ListValues(list, "Other", &error), nullptr);
    EXPECT_EQ(JsonTextForm::ListValues(nlohmann::ordered_json::array(), "LogRecord", &error), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// An element number outside the enumeration is never written, so the file stays readable.
TEST(JsonTextForm, WriterNeverWritesAnUnknownElement) {
    SaveFileModel r;
    // 99 and -1 lie beyond the two ends of the enumeration. Both fall back to 0, which is
    // Graphite.
    r.SelectedMaterialType = static_cast<ElementType>(99);
    r.SelectedTeethType = static_cast<ElementType>(-1);
    // The entry claims element 54 while its key is Sodium. Writing the key's number, 1, keeps the
    // entry acceptable to the reader, which compares the two.
    r.MaterialData[ElementType::Sodium] = MaterialSaveData{static_cast<ElementType>(54), true, 2, 0, 0};
    const auto json = JsonTextForm::ToJson(r);
    EXPECT_EQ(json["SelectedMaterialType"], 0);
    EXPECT_EQ(json["SelectedTeethType"], 0);
    EXPECT_EQ(json["MaterialData"]["Sodium"]["ElementType"], 1) << "an entry is written with its key";
    std::string error;
    const auto read = JsonTextForm::Deserialize(JsonTextForm::Serialize(r), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->MaterialData.at(ElementType::Sodium).CashValueLevel, 2);
}

TEST(JsonTextForm, DatesTheClockCannotHoldAreRefusedNotWrapped) {
    // These well-formed dates lie outside what a signed 64-bit count of nanoseconds around 1970
    // can hold, roughly 292 years either way. Converting them without a check would overflow into
    // an unrelated date.
    for (const char* text : {"9999-12-31T23:59:59Z", "1677-01-01T00:00:00Z", "2262-12-01T00:00:00Z",
                             "0000-01-01T00:00:00", "2263-01-01T00:00:00-05:00"}) {
        SCOPED_TRACE(text);
        // The flag starts at the opposite of the expected value, here and in the loop below, so
        // the parser must write it on failure and on success alike.
        bool outOfRange = false;
        EXPECT_FALSE(ParseIso8601(text, &outOfRange).has_value());
        EXPECT_TRUE(outOfRange);
    }
    for (const char* text : {"1678-01-01T00:00:00Z", "2262-04-01T00:00:00Z", "1970-01-01T00:00:00Z"}) {
        SCOPED_TRACE(text);
        bool outOfRange = true;
        const auto parsed = ParseIso8601(text, &outOfRange);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_FALSE(outOfRange);
        EXPECT_EQ(ParseIso8601(FormatIso8601(*parsed)), parsed);
    }
}

TEST(JsonTextForm, CloudTextNestedTooDeeplyIsRefused) {
    std::string error;
    const std::string deep =
        R"({"CurrentCash":1,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(JsonTextForm::Deserialize(deep, &error).has_value());
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    const std::string ok = R"({"CurrentCash":1,"x":)" + std::string(60, '[') + std::string(60, ']') + "}";
    EXPECT_TRUE(JsonTextForm::Deserialize(ok, &error).has_value()) << error;
}

}  // namespace
}  // namespace game
