#include "interface/SaveTransferDialog.h"

#include "persistence/SaveGameController.h"
#include "persistence/SaveTransfer.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clipboard.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace game {
namespace {

// Replaces the first "{0}" only: with "812", "({0} characters)" becomes "(812 characters)". Text
// without the mark comes back unchanged.
std::string Fill(std::string text, const std::string& value) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

void SaveTransferDialog::CopySave() {
    const SaveFileModel* live = SaveGameController::GetSaveFile();
    if (!live) {
        if (status) status->SetText("There is no game to copy yet.");
        return;
    }
    // A copy, so that writing the current play time into it leaves the live save untouched.
    SaveFileModel record = *live;
    record.TotalTimePlayed = SaveGameController::GetTotalTimePlayed();
    const std::string line = SaveTransfer::Encode(record);
    pw::Clipboard::SetText(line);
    if (status) status->SetText(Fill(kCopied, std::to_string(line.size())));
}

void SaveTransferDialog::PasteSave() {
    // The line under the buttons told of the last copy; after a paste it no longer holds.
    if (status) status->SetText("");
    // The clipboard may answer on a later frame (a browser's); an answer that comes after
    // the panel closed is dropped.
    if (!alive_) alive_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = alive_;
    pw::Clipboard::ReadText([this, alive](std::string text) {
        if (alive.lock()) ImportText(text);
    });
}

void SaveTransferDialog::ImportText(const std::string& text) {
    std::string error;
    auto decoded = SaveTransfer::Decode(text, &error);
    if (!decoded) {
        pending_.reset();
        pw::Log::Warning("Save import refused: " + error);
        ShowWindow(kRefusedTitle, error + "\nYour save was not changed.", false);
        return;
    }
    std::string summary = SaveTransfer::SummaryText(SaveTransfer::Summarize(decoded->record));
    if (!decoded->repairs.empty())
        summary += "\n" + std::to_string(decoded->repairs.size()) +
                   (decoded->repairs.size() == 1 ? " value was" : " values were") +
                   " out of range and will be reset to the nearest valid one.";
    summary += "\n\nYour current save is kept as a backup in the data folder.";
    pending_ = std::move(decoded->record);
    ShowWindow(kAskTitle, summary, true);
}

void SaveTransferDialog::ConfirmImport() {
    if (!pending_) return;
    SaveFileModel incoming = std::move(*pending_);
    // A moved-from optional still counts as holding a value, so without this reset IsAsking would
    // stay true and a second confirm would import an emptied record.
    pending_.reset();
    std::filesystem::path backup;
    std::string error;
    const bool ok = SaveTransfer::Replace(std::move(incoming), &backup, &error);
    // Tested apart from ok, so a backup that was made is logged even when the replacement fails.
    if (!backup.empty()) pw::Log::Info("Save imported; the replaced save is kept in " + backup.string());
    if (!ok) {
        pw::Log::Error("Save import: " + error);
        ShowWindow(kRefusedTitle, error, false);
        return;
    }
    // The game scene reloads with the imported save; this panel goes with the old scene.
    CloseWindow();
}

void SaveTransferDialog::CloseWindow() {
    pending_.reset();
    if (window) window->SetActive(false);
}

// With ask false the confirm button is hidden and the other one, captioned OK, just closes the
// window. Its width is half the row either way.
void SaveTransferDialog::ShowWindow(const std::string& heading, const std::string& text, bool ask) {
    if (title) title->SetText(heading);
    if (body) body->SetText(text);
    if (confirmButton) confirmButton->gameObject().SetActive(ask);
    if (cancelCaption) cancelCaption->SetText(ask ? "Cancel" : "OK");
    // Alone, the answer button takes the middle of the row.
    if (pw::RectTransform* rt = cancelButton ? cancelButton->rectTransform() : nullptr)
        rt->SetAnchors({ask ? 0.5f : 0.25f, 0.f}, {ask ? 1.f : 0.75f, 1.f});
    if (window) window->SetActive(true);
}

void SaveTransferDialog::OnEnable() {
    if (confirmButton) confirmButton->onClick.AddListener([this] { ConfirmImport(); });
    if (cancelButton) cancelButton->onClick.AddListener([this] { CloseWindow(); });
    if (status) status->SetText("");
    CloseWindow();
}

void SaveTransferDialog::OnDisable() {
    alive_.reset();
    for (pw::Button* b : {confirmButton, cancelButton})
        if (b) b->onClick.RemoveAllListeners();
    CloseWindow();
}

}  // namespace game
