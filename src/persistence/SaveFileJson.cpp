// The save record's fields, listed once per record in declaration order, and the two visitors
// that write and read them in the JSON text form.
#include <type_traits>
#include <vector>

#include "persistence/JsonTextForm.h"
#include "persistence/JsonValues.h"

namespace game {
namespace {

using namespace json_values;

// Lets one field list serve both directions: M is const when a record is written and mutable when
// it is read. The exact match also means each record type selects its own Visit overload.
template <class M, class T>
concept RecordOf = std::is_same_v<std::remove_const_t<M>, T>;

// ---- Field lists ----

template <class M, class V>
requires RecordOf<M, MaterialSaveData>
void Visit(M& m, V& v) {
    // The order of these calls is the member order of the ordered text form. The quoted name is
    // the stored key, so changing it makes older files look as if the field were absent, and the
    // default is then kept.
    v("ElementType", m.ElementType);
    v("Unlocked", m.Unlocked);
    v("CashValueLevel", m.CashValueLevel);
    v("SpawnTimeLevel", m.SpawnTimeLevel);
    v("GravityLevel", m.GravityLevel);
}

template <class M, class V>
requires RecordOf<M, GrinderSaveData>
void Visit(M& m, V& v) {
    v("ElementType", m.ElementType);
    v("Unlocked", m.Unlocked);
    v("CurrentTeethDamageLevel", m.CurrentTeethDamageLevel);
    v("CurrentTeethCountLevel", m.CurrentTeethCountLevel);
    v("SpinLevel", m.SpinLevel);
    v("GemCompletedRewardGiven", m.GemCompletedRewardGiven);
}

template <class M, class V>
requires RecordOf<M, StatsModel>
void Visit(M& m, V& v) {
    v("TotalMaterialsCrushed", m.TotalMaterialsCrushed);
    v("TotalMoneyMade", m.TotalMoneyMade);
    v("TotalMoneySpent", m.TotalMoneySpent);
    v("TotalGemsEarned", m.TotalGemsEarned);
    v("TotalGemsSpent", m.TotalGemsSpent);
    v("TotalMaterialsFurnaced", m.TotalMaterialsFurnaced);
    v("TotalBombsUsed", m.TotalBombsUsed);
    v("TotalOverDriveUsed", m.TotalOverDriveUsed);
}

template <class M, class V>
requires RecordOf<M, TutorialModel>
void Visit(M& m, V& v) {
    v("MainTutorialDone", m.MainTutorialDone);
    v("FirstTimeRun", m.FirstTimeRun);
}

template <class M, class V>
requires RecordOf<M, ConsentModel>
void Visit(M& m, V& v) {
    v("ConsentFinished", m.ConsentFinished);
    v("AdmobConsent", m.AdmobConsent);
    v("ConsentDescription", m.ConsentDescription);
    v("ConsentFooter", m.ConsentFooter);
    v("AdMobConsentDescription", m.AdMobConsentDescription);
}

template <class M, class V>
requires RecordOf<M, OverDriveModel>
void Visit(M& m, V& v) {
    v("CooldownSecondReductionLevel", m.CooldownSecondReductionLevel);
    v("TeethDamageMultiplierLevel", m.TeethDamageMultiplierLevel);
    v("OverdriveCooldownTime", m.OverdriveCooldownTime);
}

template <class M, class V>
requires RecordOf<M, GeneralUpgradeModel>
void Visit(M& m, V& v) {
    v("OfflineGemsLevel", m.OfflineGemsLevel);
    v("IncreaseBombChanceLevel", m.IncreaseBombChanceLevel);
    v("IncreaseGemChanceLevel", m.IncreaseGemChanceLevel);
    v("IncreaseTeethDamageLevel", m.IncreaseTeethDamageLevel);
    v("IncreaseGemTeethDamageLevel", m.IncreaseGemTeethDamageLevel);
    v("IncreaseMaterialValueLevel", m.IncreaseMaterialValueLevel);
    v("IncreaseMaterialFurnanceValueLevel", m.IncreaseMaterialFurnanceValueLevel);
    v("IncreaseGrinderFurnanceValueLevel", m.IncreaseGrinderFurnanceValueLevel);
}

template <class M, class V>
requires RecordOf<M, AdDataModel>
void Visit(M& m, V& v) {
    v("BonusDamageSecondsRemaining", m.BonusDamageSecondsRemaining);
    v("BonusGemsSecondsRemaining", m.BonusGemsSecondsRemaining);
    v("IsBonusDamageAdtimeEnabled", m.IsBonusDamageAdtimeEnabled);
}

template <class M, class V>
requires RecordOf<M, SaveFileModel>
void Visit(M& m, V& v) {
    v("CloudSaveName", m.CloudSaveName);
    v("LastTimePlayed", m.LastTimePlayed);
    v("TotalTimePlayed", m.TotalTimePlayed);
    v("AskedToCreateAccount", m.AskedToCreateAccount);
    v("Consent", m.Consent);
    v("SoundVolume", m.SoundVolume);
    v("MusicVolume", m.MusicVolume);
    v("KeepScreenAwake", m.KeepScreenAwake);
    v("HasLoggedIntoGooglePlay", m.HasLoggedIntoGooglePlay);
    v("HasLeftReview", m.HasLeftReview);
    v("TimeTillAskForReviewInSeconds", m.TimeTillAskForReviewInSeconds);
    v("UseScientificNotation", m.UseScientificNotation);
    v("TutorialModel", m.TutorialModel);
    v("StatsModel", m.StatsModel);
    v("OverDriveModel", m.OverDriveModel);
    v("GeneralUpgradeModel", m.GeneralUpgradeModel);
    v("SelectedMaterialType", m.SelectedMaterialType);
    v("SelectedTeethType", m.SelectedTeethType);
    v("ElementsCollected", m.ElementsCollected);
    v("MaterialData", m.MaterialData);
    v("GrinderData", m.GrinderData);
    v("CurrentCash", m.CurrentCash);
    v("CurrentGems", m.CurrentGems);
    v("AdDataModel", m.AdDataModel);
    v("MaterialFurnanceTimesUpgraded", m.MaterialFurnanceTimesUpgraded);
    v("GrinderFurnanceTimesUpgraded", m.GrinderFurnanceTimesUpgraded);
    v("BatterySaver", m.BatterySaver);
    v("HideParticles", m.HideParticles);
    v("ClearMaterialsOnChange", m.ClearMaterialsOnChange);
    v("CloudWriteId", m.CloudWriteId);
    v("CloudWriteHistory", m.CloudWriteHistory);
    v("CloudWriteDevice", m.CloudWriteDevice);
}

// Collects the member names of a record.
struct NameCollector {
    // Holds bare pointers, which is enough because Visit passes string literals that live as long
    // as the program.
    std::vector<const char*> names;
    template <class T>
    void operator()(const char* name, const T&) {
        names.push_back(name);
    }
};

// Repairs made while reading, for the caller's log; null when the caller does not ask.
thread_local std::vector<std::string>* tRepairs = nullptr;

void NoteRepair(std::string note) {
    if (tRepairs) tRepairs->push_back(std::move(note));
}

// ---- Type tags ----

template <class T>
std::string TagOf();
// The general TagOf has no body, so a record type used in a save needs its own specialization here
// before the program will build.
template <>
std::string TagOf<MaterialSaveData>() {
    return JsonTextForm::TypeTag("MaterialSaveData");
}
template <>
std::string TagOf<GrinderSaveData>() {
    return JsonTextForm::TypeTag("GrinderSaveData");
}
template <>
std::string TagOf<StatsModel>() {
    return JsonTextForm::TypeTag("StatsModel");
}
template <>
std::string TagOf<TutorialModel>() {
    return JsonTextForm::TypeTag("TutorialModel");
}
template <>
std::string TagOf<ConsentModel>() {
    return JsonTextForm::TypeTag("ConsentModel");
}
template <>
std::string TagOf<OverDriveModel>() {
    return JsonTextForm::TypeTag("OverDriveModel");
}
template <>
std::string TagOf<GeneralUpgradeModel>() {
    return JsonTextForm::TypeTag("GeneralUpgradeModel");
}
template <>
std::string TagOf<AdDataModel>() {
    return JsonTextForm::TypeTag("AdDataModel");
}
template <>
std::string TagOf<SaveFileModel>() {
    return JsonTextForm::TypeTag("SaveFileModel");
}
// Carries no TypeTag wrapping because it is used only as the value part of a map's tag.
template <>
std::string TagOf<double>() {
    return "Double";
}

// Builds the tag of an element map from its value's tag. TypeTag of an empty name yields the bare
// prefix, which is cut from the value's tag so that it is not repeated inside the angle brackets.
// A map of doubles has nothing to cut and becomes TypeTag("ElementMap<Double>").
template <class T>
std::string MapTagOf() {
    std::string valueTag = TagOf<T>();
    const std::string prefix = JsonTextForm::TypeTag("");
    if (valueTag.starts_with(prefix)) valueTag.erase(0, prefix.size());
    return JsonTextForm::TypeTag("ElementMap<" + valueTag + ">");
}

// ---- Writing ----

template <class Json>
class Writer {
public:
    explicit Writer(Json& out) : out_(out) {}

    // Writes one record into a fresh object through a nested Writer. The optional and map
    // overloads call back here, which is how sub-records nest to any depth.
    template <class T>
    static Json Record(const T& record) {
        Json object = Json::object();
        // Set before the fields so that it comes first in the ordered form.
        object["$type"] = TagOf<T>();
        Writer writer(object);
        Visit(record, writer);
        return object;
    }

    // Each scalar overload matches its field type exactly, so a float goes to WriteFloat instead
    // of being widened and written as a double.
    void operator()(const char* name, const double& value) { out_[name] = WriteDouble<Json>(value); }
    void operator()(const char* name, const float& value) { out_[name] = WriteFloat<Json>(value); }
    void operator()(const char* name, const std::int32_t& value) { out_[name] = value; }
    void operator()(const char* name, const bool& value) { out_[name] = value; }
    // A number outside the enumeration could not be read back: Graphite is written instead.
    void operator()(const char* name, const ElementType& value) {
        out_[name] = IsValidElementType(value) ? ToIndex(value) : ToIndex(ElementType::Graphite);
    }
    void operator()(const char* name, const DateTime& value) { out_[name] = FormatIso8601(value); }
    void operator()(const char* name, const std::optional<std::string>& value) {
        // Text the game keeps is always written as valid UTF-8, so no record can fail to save.
        out_[name] = value ? Json(JsonTextForm::BytesToString(*value)) : Json(nullptr);
    }

    // Optional strings also fit this template, but the non-template overload above is preferred
    // for them, so T here is a record type.
    template <class T>
    void operator()(const char* name, const std::optional<T>& value) {
        // An empty sub-record is written as an explicit null. Leaving it out would not survive a
        // reload, because the reader keeps the constructor's default for an absent member and most
        // sub-records are present by default.
        out_[name] = value ? Record(*value) : Json(nullptr);
    }

    // Writes a map as an object keyed by element name, in the map's element order. An empty map
    // still produces an object holding its $type, so reading it back gives an empty map and not
    // the constructor's entries.
    template <class T>
    void operator()(const char* name, const std::map<ElementType, T>& map) {
        Json object = Json::object();
        object["$type"] = MapTagOf<T>();
        for (const auto& [element, value] : map) {
            const std::string key(ElementTypeName(element));
            if (key.empty()) continue;  // not an element: nothing could read it back
            if constexpr (std::is_same_v<T, double>) {
                object[key] = WriteDouble<Json>(value);
            } else {
                // An entry always belongs to its key, whatever its own element field says.
                T entry = value;
                // The reader refuses an entry whose element differs from its key, so a mismatch in
                // memory must not reach the file. The change is made on a copy; the record being
                // saved stays as it is.
                entry.ElementType = element;
                object[key] = Record(entry);
            }
        }
        out_[name] = std::move(object);
    }

private:
    // The object being filled, owned by the caller; it must outlive this Writer.
    Json& out_;
};

// ---- Reading ----

template <class Json>
class Reader {
public:
    // The path is the dotted place of this object in the save, such as
    // SaveFileModel.MaterialData.Graphite, and is used only in error and repair texts.
    Reader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {}

    // Checks the object against T's tag, then overlays the fields found in the file on a
    // default-constructed T. For SaveFileModel that default is a complete new game, so an older
    // file that lacks a newer field still loads.
    template <class T>
    static T Record(const Json& value, const std::string& path) {
        ExpectObject(value, TagOf<T>(), path);
        T record{};
        Reader reader(value, path);
        Visit(record, reader);
        return record;
    }

    // Looks each listed field up by name, so the order of members in the file does not matter.
    // Overload resolution on the field's type then picks the matching Read.
    template <class T>
    void operator()(const char* name, T& field) {
        const auto it = object_.find(name);
        if (it == object_.end()) return;  // absent: the default stays
        Read(*it, path_ + "." + name, field);
    }

private:
    // The scalar overloads assign only after the helper has returned, so a value it rejects by
    // throwing leaves the field alone and abandons the whole load.
    static void Read(const Json& v, const std::string& path, double& out) { out = ReadDouble(v, path); }
    static void Read(const Json& v, const std::string& path, float& out) { out = ReadFloat(v, path); }
    static void Read(const Json& v, const std::string& path, std::int32_t& out) { out = ReadInt(v, path); }
    static void Read(const Json& v, const std::string& path, bool& out) { out = ReadBool(v, path); }
    static void Read(const Json& v, const std::string& path, std::optional<std::string>& out) {
        out = ReadOptionalString(v, path);
    }

    // nullopt for a value that names no element; an error for something that is no element
    // number or name at all.
    static std::optional<ElementType> ElementOf(const Json& v, const std::string& path) {
        if (v.is_number()) {
            if (v.is_number_float()) return ElementTypeFromInt(ReadInt(v, path));
            if (v.is_number_unsigned()) {
                const auto u = v.template get<std::uint64_t>();
                return u < static_cast<std::uint64_t>(kElementTypeCount)
                           ? ElementTypeFromInt(static_cast<std::int32_t>(u))
                           : std::nullopt;
            }
            const auto i = v.template get<std::int64_t>();
            return i >= 0 && i < kElementTypeCount ? ElementTypeFromInt(static_cast<std::int32_t>(i))
                                                   : std::nullopt;
        }
        if (v.is_string()) return ElementTypeFromName(v.template get_ref<const typename Json::string_t&>());
        Fail(path, "expected an element number, found " + KindOf(v));
    }

    // An element this build does not know (a damaged value, a later build's element) costs
    // only that field: it reads as Graphite, and the rest of the record is kept.
    static void Read(const Json& v, const std::string& path, ElementType& out) {
        const auto element = ElementOf(v, path);
        if (!element) {
            // Quotes the value as it stood in the file, because the field itself no longer shows
            // it after the repair.
            NoteRepair(path + ": unknown element " + v.dump() + "; Graphite used");
            out = ElementType::Graphite;
            return;
        }
        out = *element;
    }

    static void Read(const Json& v, const std::string& path, DateTime& out) {
        if (!v.is_string()) Fail(path, "expected an ISO 8601 date-time text, found " + KindOf(v));
        bool outOfRange = false;
        // The range flag is tested before the parse result, so a date that is merely out of range
        // is repaired while malformed text still fails the load.
        const auto parsed = ParseIso8601(v.template get_ref<const typename Json::string_t&>(), &outOfRange);
        if (outOfRange) {
            // A well-formed date the clock cannot hold: refused, never wrapped into another date.
            NoteRepair(path + ": " + v.dump() + " is outside the representable dates; the current time used");
            out = Now();
            return;
        }
        if (!parsed) Fail(path, "not an ISO 8601 date-time: " + v.dump());
        out = *parsed;
    }

    template <class T>
    static void Read(const Json& v, const std::string& path, std::optional<T>& out) {
        // Null and absent differ: null clears the sub-record, while an absent member never gets
        // here and keeps its default.
        if (v.is_null()) {
            out.reset();
        } else {
            // Builds a new record from T's own defaults; nothing already held in the field is
            // merged in.
            out = Record<T>(v, path);
        }
    }

    template <class T>
    static void Read(const Json& v, const std::string& path, std::map<ElementType, T>& out) {
        ExpectObject(v, MapTagOf<T>(), path);
        std::map<ElementType, T> map;  // replaces whatever the constructor put in
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "$type") continue;
            const std::string entryPath = path + "." + it.key();
            const auto element = ElementTypeFromName(it.key());
            if (!element) Fail(entryPath, "unknown element name");
            if constexpr (std::is_same_v<T, double>) {
                map[*element] = ReadDouble(it.value(), entryPath);
            } else {
                // An entry whose own element number is unknown belongs to its key.
                bool unknownType = false;
                if (it.value().is_object()) {
                    const auto typeIt = it.value().find("ElementType");
                    unknownType =
                        typeIt != it.value().end() && !ElementOf(*typeIt, entryPath + ".ElementType");
                }
                const std::size_t notesBefore = tRepairs ? tRepairs->size() : 0;
                T entry = Record<T>(it.value(), entryPath);
                if (unknownType) {
                    if (tRepairs && tRepairs->size() > notesBefore) tRepairs->pop_back();
                    NoteRepair(entryPath + ".ElementType: unknown element " +
                               it.value().find("ElementType")->dump() + "; the entry's key " + it.key() +
                               " used");
                    entry.ElementType = *element;
                }
                if (entry.ElementType != *element) {
                    Fail(entryPath + ".ElementType", "is " + std::string(ElementTypeName(entry.ElementType)) +
                                                         ", the entry's key is " + it.key());
                }
                map[*element] = entry;
            }
        }
        out = std::move(map);
    }

    // Borrowed from the caller, so a Reader must not outlive the JSON it reads.
    const Json& object_;
    std::string path_;
};

// A record that holds none of the save record's members is not an old save but no save at all
// (an empty object, another program's data): reading it as a new game would let it replace a
// good backup.
template <class Json>
void ExpectSomeMember(const Json& json) {
    if (!json.is_object()) return;  // the record reader names the wrong kind
    // Runs the ordinary field list over a throwaway record just to gather names, so this check
    // follows the list without a second copy of it.
    NameCollector collector;
    const SaveFileModel probe;
    Visit(probe, collector);
    for (const char* name : collector.names) {
        // A single known member is enough. The $type tag is not in the list, so an object holding
        // only that is refused.
        if (json.contains(name)) return;
    }
    Fail("SaveFileModel", "holds none of the save record's members");
}

// Common body of both FromJson overloads. The result is assigned only after the whole record has
// been read, so on failure *out keeps its old content, no repairs are reported and the reason goes
// to *error when given.
template <class Json>
bool ReadRecord(const Json& json, SaveFileModel* out, std::string* error, std::vector<std::string>* repairs) {
    // Puts the previous note target back on every way out, exceptions included. Without it the
    // thread-wide pointer would keep pointing at the local notes after they are gone.
    struct Scope {
        std::vector<std::string>* previous;
        ~Scope() { tRepairs = previous; }
    } scope{tRepairs};
    std::vector<std::string> notes;
    // Notes are gathered even when the caller passed no list; they are then dropped.
    tRepairs = &notes;
    try {
        ExpectObject(json, TagOf<SaveFileModel>(), "SaveFileModel");
        ExpectSomeMember(json);
        *out = Reader<Json>::template Record<SaveFileModel>(json, "SaveFileModel");
        // Appends, so anything the caller already had in the list stays.
        if (repairs) repairs->insert(repairs->end(), notes.begin(), notes.end());
        return true;
    } catch (const ReadError& e) {
        if (error) *error = e.what();
    } catch (const nlohmann::json::exception& e) {
        // The JSON library can throw by itself, for instance when dump meets text that is not
        // valid UTF-8; that is reported like any other bad file.
        if (error) *error = std::string("SaveFileModel: ") + e.what();
    }
    return false;
}

}  // namespace

// The ordered type keeps insertion order, so members appear in field-list order with $type first.
nlohmann::ordered_json JsonTextForm::ToJson(const SaveFileModel& record) {
    return Writer<nlohmann::ordered_json>::Record(record);
}

// Same content as ToJson, but this type sorts its members by name, so the field-list order is not
// kept.
nlohmann::json JsonTextForm::ToPlainJson(const SaveFileModel& record) {
    return Writer<nlohmann::json>::Record(record);
}

// Requires a non-null out; error and repairs may be null.
bool JsonTextForm::FromJson(const nlohmann::ordered_json& json, SaveFileModel* out, std::string* error,
                            std::vector<std::string>* repairs) {
    return ReadRecord(json, out, error, repairs);
}

// Gives the same result as the ordered overload, since fields are looked up by name.
bool JsonTextForm::FromJson(const nlohmann::json& json, SaveFileModel* out, std::string* error,
                            std::vector<std::string>* repairs) {
    return ReadRecord(json, out, error, repairs);
}

}  // namespace game
