// End of servicing per release: the last day on which the release gets
// updates (Microsoft's Patch Tuesday dates; for Debian the end of its LTS).
// Held in the code on purpose: the dashboard reads no network and no files.
// A release newer than the table is "sin datos de soporte", never guessed.
#include <algorithm>
#include <array>

#include "inventory/inventory.h"

namespace norvesta::inventory {

namespace {

using namespace std::chrono;

constexpr Date CHECKED = 2026y / December / 15d;

constexpr Date ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

struct WindowsRelease {
    int build;
    int product;  // 10 or 11
    const char* version;
    Date home_pro;
    Date enterprise_education;
    // Long-term releases on the same build, where there is one.
    const char* ltsc_name = nullptr;
    std::optional<Date> ltsc = std::nullopt;
    std::optional<Date> iot_ltsc = std::nullopt;
};

const std::array WINDOWS_RELEASES = {
    WindowsRelease{10240, 10, "1507", ymd(2017, 5, 9), ymd(2017, 5, 9), "LTSB 2015", ymd(2025, 10, 14)},
    WindowsRelease{10586, 10, "1511", ymd(2017, 10, 10), ymd(2018, 4, 10)},
    WindowsRelease{14393, 10, "1607", ymd(2018, 4, 10), ymd(2019, 4, 9), "LTSB 2016", ymd(2026, 10, 13)},
    WindowsRelease{15063, 10, "1703", ymd(2018, 10, 9), ymd(2019, 10, 8)},
    WindowsRelease{16299, 10, "1709", ymd(2019, 4, 9), ymd(2020, 10, 13)},
    WindowsRelease{17134, 10, "1803", ymd(2019, 11, 12), ymd(2021, 5, 11)},
    WindowsRelease{17763, 10, "1809", ymd(2020, 11, 10), ymd(2021, 5, 11), "LTSC 2019", ymd(2029, 1, 9),
                   ymd(2029, 1, 9)},
    WindowsRelease{18362, 10, "1903", ymd(2020, 12, 8), ymd(2020, 12, 8)},
    WindowsRelease{18363, 10, "1909", ymd(2021, 5, 11), ymd(2022, 5, 10)},
    WindowsRelease{19041, 10, "2004", ymd(2021, 12, 14), ymd(2021, 12, 14)},
    WindowsRelease{19042, 10, "20H2", ymd(2022, 5, 10), ymd(2023, 5, 9)},
    WindowsRelease{19043, 10, "21H1", ymd(2022, 12, 13), ymd(2022, 12, 13)},
    WindowsRelease{19044, 10, "21H2", ymd(2023, 6, 13), ymd(2024, 6, 11), "LTSC 2021", ymd(2027, 1, 12),
                   ymd(2032, 1, 13)},
    WindowsRelease{19045, 10, "22H2", ymd(2025, 10, 14), ymd(2025, 10, 14)},
    WindowsRelease{22000, 11, "21H2", ymd(2023, 10, 10), ymd(2024, 10, 8)},
    WindowsRelease{22621, 11, "22H2", ymd(2024, 10, 8), ymd(2025, 10, 14)},
    WindowsRelease{22631, 11, "23H2", ymd(2025, 11, 11), ymd(2026, 11, 10)},
    WindowsRelease{26100, 11, "24H2", ymd(2026, 10, 13), ymd(2027, 10, 12), "LTSC 2024", ymd(2029, 10, 9),
                   ymd(2034, 10, 10)},
    WindowsRelease{26200, 11, "25H2", ymd(2027, 10, 12), ymd(2028, 10, 10)},
    WindowsRelease{26300, 11, "26H2", ymd(2028, 10, 10), ymd(2029, 10, 9)},
    WindowsRelease{28000, 11, "26H1", ymd(2028, 3, 14), ymd(2029, 3, 13)},
};

struct LinuxRelease {
    const char* id;  // os-release ID
    const char* version_id;
    const char* name;
    Date end;
};

// Debian's dates are the end of its long-term support, which still ships
// security updates through the regular archive.
const std::array LINUX_RELEASES = {
    LinuxRelease{"debian", "10", "Debian 10", ymd(2024, 6, 30)},
    LinuxRelease{"debian", "11", "Debian 11", ymd(2026, 8, 31)},
    LinuxRelease{"debian", "12", "Debian 12", ymd(2028, 6, 30)},
    LinuxRelease{"debian", "13", "Debian 13", ymd(2030, 6, 30)},
};

std::string_view without_n(std::string_view edition) {
    // The N editions (no media features) follow their base edition.
    if (edition.size() > 1 && edition.back() == 'N')
        edition.remove_suffix(1);
    return edition;
}

SupportStatus known(std::string release, Date end, Date today) {
    SupportStatus s;
    s.release = std::move(release);
    s.end = end;
    if (sys_days{today} > sys_days{end}) {
        s.state = SupportState::ended;
        s.text = "soporte terminado el " + display_date(end);
    } else {
        s.state = SupportState::supported;
        s.text = "con soporte hasta el " + display_date(end);
    }
    return s;
}

SupportStatus unknown_support() {
    SupportStatus s;
    s.text = NO_SUPPORT_DATA_TEXT;
    return s;
}

}  // namespace

EditionFamily edition_family(std::string_view edition_id) {
    const std::string_view e = without_n(edition_id);
    for (const char* home_pro : {"Core", "CoreSingleLanguage", "CoreCountrySpecific", "Professional",
                                 "ProfessionalEducation", "ProfessionalWorkstation"})
        if (e == home_pro)
            return EditionFamily::home_pro;
    for (const char* ent_edu : {"Enterprise", "Education", "IoTEnterprise"})
        if (e == ent_edu)
            return EditionFamily::enterprise_education;
    if (e == "EnterpriseS")
        return EditionFamily::ltsc;
    if (e == "IoTEnterpriseS")
        return EditionFamily::iot_ltsc;
    return EditionFamily::other;
}

Date support_table_checked() { return CHECKED; }

SupportStatus support_status(const Servicing& sv, Date today) {
    if (!sv.status.ok())
        return unknown_support();
    if (sv.family == OsFamily::linux_distribution) {
        for (const auto& r : LINUX_RELEASES)
            if (sv.edition_id == r.id && sv.version == r.version_id)
                return known(r.name, r.end, today);
        return unknown_support();
    }
    if (sv.family != OsFamily::windows || !sv.build_number || sv.installation_type == "Server")
        return unknown_support();
    const auto it = std::find_if(WINDOWS_RELEASES.begin(), WINDOWS_RELEASES.end(),
                                 [&](const WindowsRelease& r) { return r.build == *sv.build_number; });
    if (it == WINDOWS_RELEASES.end())
        return unknown_support();
    const std::string product = "Windows " + std::to_string(it->product) + " ";
    switch (edition_family(sv.edition_id)) {
    case EditionFamily::home_pro:
        return known(product + it->version + " (Home/Pro)", it->home_pro, today);
    case EditionFamily::enterprise_education:
        return known(product + it->version + " (Enterprise/Education)", it->enterprise_education, today);
    case EditionFamily::ltsc:
        if (it->ltsc)
            return known(product + "Enterprise " + it->ltsc_name, *it->ltsc, today);
        break;
    case EditionFamily::iot_ltsc:
        if (it->iot_ltsc)
            return known(product + "IoT Enterprise " + it->ltsc_name, *it->iot_ltsc, today);
        break;
    case EditionFamily::other:
        break;
    }
    return unknown_support();
}

}  // namespace norvesta::inventory
