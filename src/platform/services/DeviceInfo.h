#pragma once
// Facts about this device for sign-in and the support e-mail.
#include <filesystem>
#include <string>
#include <vector>

namespace pw {

class DeviceInfo {
public:
    // The device login's id of this installation, 40 hex characters, kept in the config
    // folder's kLoginIdFileName (readable by its owner only) once PrepareIdentifier has run.
    // Before that, or when the file cannot be written, the machine-derived id below.
    static std::string UniqueIdentifier();
    // Decides the id once per installation, before the game writes its first save: a new
    // installation gets a random one, so other users of the machine (who can all read the
    // machine id) cannot sign into its account; one that already has a save keeps the
    // machine-derived id its account is reached by. Either is stored in the file, so the
    // choice never changes afterwards.
    static void PrepareIdentifier(bool existingInstallation);
    // The id earlier versions used: 40 hex characters of SHA-256 over an app-specific salt
    // and the machine id (/etc/machine-id, else /var/lib/dbus/machine-id); without a machine
    // id, over a random id kept in the data folder's kInstallIdFileName. The raw machine id
    // never leaves this class.
    static std::string MachineDerivedIdentifier();
    // The DMI product name, or "Linux PC".
    static std::string DeviceModel();
    // e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)".
    static std::string OperatingSystem();
    static std::string AppVersion();

    // Tests point the machine-id lookup elsewhere; an empty list restores the system files.
    // Also forgets the cached machine-derived identifier.
    static void SetMachineIdSourcesForTests(std::vector<std::filesystem::path> sources);

    static constexpr std::size_t kIdentifierLength = 40;
    static constexpr const char* kInstallIdFileName = "install-id";
    static constexpr const char* kLoginIdFileName = "device-login-id";
};

}  // namespace pw
