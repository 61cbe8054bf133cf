// Reading a record back from JSON: a disk the scan could never have reported is
// refused, and whatever the disk decoder does report is read back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/helpers.h"
#include "scan/probes.h"
#include "scan/record.h"

namespace norvesta {
namespace {

// A record with the given disks and nothing else of note.
nlohmann::ordered_json with_disks(std::vector<Disk> disks) {
    ScanRecord r;
    r.fecha = "15/12/2026 10:30:00";
    r.disks = std::move(disks);
    r.gpu = {fallback_gpu()};
    r.antivirus = {NOT_DETECTED};
    return record_to_json(r);
}

Disk disk(const char* type, const char* status) {
    return {"Disco de prueba", type, GibFigure::from_tenths(4658), status};
}

TEST(RecordFromJson, DiskTypesAndStatuses) {
    const struct {
        const char* name;
        std::vector<Disk> disks;
        bool accepted;
    } cases[] = {
        {"NVMe", {disk("NVMe", "Healthy")}, true},
        {"SSD", {disk("SSD", "Healthy")}, true},
        {"HDD", {disk("HDD", "Warning")}, true},
        {"Disco", {disk("Disco", "Unhealthy")}, true},
        {"the lone fallback entry", {fallback_disk()}, true},
        {"status missing from the answer", {disk("SSD", "OK")}, true},
        {"numeric status", {disk("HDD", "1")}, true},
        {"status zero, as the scan reads it", {disk("HDD", NOT_DETECTED)}, true},
        {"status a word no table knows", {disk("HDD", "Unknown")}, true},
        {"status \"?\" from the tool", {disk("HDD", "?")}, true},

        {"type in two words", {disk("SSD NVMe", "Healthy")}, false},
        {"type in other case", {disk("nvme", "Healthy")}, false},
        {"type empty", {disk("", "Healthy")}, false},
        {"type marker", {disk(NOT_DETECTED, "Healthy")}, false},
        {"type \"?\" on a real disk", {disk("?", "Healthy")}, false},
        {"fallback entry beside a disk", {disk("SSD", "Healthy"), fallback_disk()}, false},
        {"fallback type with a size", {{NOT_DETECTED, "?", GibFigure::from_tenths(4658), "?"}}, false},
        {"fallback type with a status", {{NOT_DETECTED, "?", GibFigure::not_obtained(), "Healthy"}}, false},
        {"status empty", {disk("SSD", "")}, false},
        {"status padded", {disk("SSD", " Healthy")}, false},
        {"status with a line end", {disk("SSD", "Healthy\r\n")}, false},
        {"status zero as text", {disk("SSD", "0")}, false},
        {"status none", {disk("SSD", "None")}, false},
        {"status null", {disk("SSD", "NULL")}, false},
    };
    for (const auto& c : cases) {
        const auto json = with_disks(c.disks);
        if (c.accepted) {
            ScanRecord back;
            EXPECT_NO_THROW(back = record_from_json(json)) << c.name;
            EXPECT_EQ(back.disks, c.disks) << c.name;
        } else {
            EXPECT_THROW(record_from_json(json), nlohmann::json::exception) << c.name;
        }
    }
}

// Raw Get-PhysicalDisk answers, odd ones included: the decoder's disks always
// read back as they were.
TEST(RecordFromJson, TakesEveryDiskTheDecoderGives) {
    const char* const answers[] = {
        R"([{"FriendlyName":"KINGSTON SNVS1000G","MediaType":"SSD","Size":1000204886016,"HealthStatus":"Healthy"},
            {"FriendlyName":"ST1000DM010-2EP102","MediaType":3,"Size":1000204886016,"HealthStatus":"Warning"}])",
        R"({"FriendlyName":"Samsung SSD 870 EVO","MediaType":4,"Size":500107862016})",
        R"({"FriendlyName":"KINGSTON SA400S37240G","MediaType":null,"Size":240057409536,"HealthStatus":0})",
        R"({"FriendlyName":null,"MediaType":"HDD","Size":"1000204886016","HealthStatus":2})",
        R"({"FriendlyName":"  Virtual Disk  ","MediaType":"Unspecified","Size":1e12,"HealthStatus":"  Unknown\r\n"})",
        R"({"FriendlyName":"Disk","Size":1000204886016,"HealthStatus":"none"})",
        R"({"FriendlyName":"Disk","Size":1000204886016,"HealthStatus":[]})",
        R"({"FriendlyName":"Disk","Size":1000204886016,"HealthStatus":{"Value":1}})",
        R"({"FriendlyName":"Disk","Size":1000204886016,"HealthStatus":true})",
        R"({"FriendlyName":"Disk","Size":1000204886016,"HealthStatus":1.5})",
        R"({"FriendlyName":"Disk","Size":0})",
        R"([])",
        R"(42)",
    };
    for (const char* a : answers) {
        const auto disks = decode_disks(parse_json_answer(a));
        ScanRecord back;
        EXPECT_NO_THROW(back = record_from_json(with_disks(disks))) << a;
        EXPECT_EQ(back.disks, disks) << a;
    }
}

}  // namespace
}  // namespace norvesta
