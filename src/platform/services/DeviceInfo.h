#pragma once
// Facts about this device for sign-in and the support e-mail.
#include <filesystem>
#include <string>
#include <vector>

namespace pw {

class DeviceInfo {
public:
    // A stable id of this installation: 40 hex characters of SHA-256 over an app-specific
    // salt and the machine id (/etc/machine-id, else /var/lib/dbus/machine-id). Without a
    // machine id, a random id is created once and kept in the data folder. The raw machine
    // id never leaves this class.
    static std::string UniqueIdentifier();
    // The DMI product name, or "Linux PC".
    static std::string DeviceModel();
    // e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)".
    static std::string OperatingSystem();
    static std::string AppVersion();

    // Tests point the machine-id lookup elsewhere; an empty list restores the system files.
    // Also forgets the cached identifier.
    static void SetMachineIdSourcesForTests(std::vector<std::filesystem::path> sources);

    static constexpr std::size_t kIdentifierLength = 40;
    static constexpr const char* kInstallIdFileName = "install-id";
};

}  // namespace pw
