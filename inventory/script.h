// The PowerShell script of the extended inventory: one process, one JSON
// object, one key per part. Header-only, so that the stand-ins accept exactly
// this text without linking the inventory.
//
// Each part runs in its own try/catch: a part that fails is that part alone,
// written as {"error":"access_denied"} or {"error":"failed"}. Cmdlets that
// may fail take -ErrorAction Stop, since the wrapper silences errors.
//
// The text goes through cmd.exe inside one pair of double quotes: it holds no
// double quote (cmd would end the argument there) and no percent sign (cmd
// expands %NAME% even inside quotes), and it is one line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace norvesta::inventory {

// One part: the key it fills in the answer and the statements that fill it
// ($r['key'] = ...).
struct ScriptPart {
    const char* key;
    const char* body;
};

// The answer is turned into JSON inside the script and every character beyond
// ASCII written as \uXXXX, so that the text survives whatever code page the
// console uses; the wrapper then prints that text as one JSON string.
inline std::string build_inventory_script(const std::vector<ScriptPart>& parts) {
    std::string s =
        "& { function F($e){ if($e.CategoryInfo.Category -eq 'PermissionDenied' -or "
        "$e.Exception -is [UnauthorizedAccessException] -or $e.Exception -is [Security.SecurityException] -or "
        "$e.Exception.HResult -eq -2147024891){@{error='access_denied'}}else{@{error='failed'}} }; "
        "$r=[ordered]@{}; ";
    for (const auto& p : parts)
        s += std::string("try{ ") + p.body + " }catch{ $r['" + p.key + "']=F $_ }; ";
    s += "[Regex]::Replace(($r | ConvertTo-Json -Depth 6 -Compress),'[^ -~]',"
         "{param($m) '\\u{0:x4}' -f [int][char]$m.Value}) }";
    return s;
}

inline const std::vector<ScriptPart>& extended_inventory_parts() {
    static const std::vector<ScriptPart> parts = {
        // The three Uninstall keys; never Win32_Product, which is slow and
        // makes Windows Installer check (and repair) every MSI product.
        {"programs",
         "$p=@(); foreach($k in 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall',"
         "'HKLM:\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall',"
         "'HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall'){ if(Test-Path $k){ "
         "$p+=@(Get-ChildItem $k -ErrorAction Stop | Get-ItemProperty | "
         "Where-Object {$_.DisplayName -and $_.SystemComponent -ne 1} | "
         "Select-Object DisplayName,DisplayVersion,Publisher,InstallDate,EstimatedSize) } }; $r['programs']=$p"},
        {"startup",
         "$r['startup']=@(Get-CimInstance Win32_StartupCommand -ErrorAction Stop | "
         "Select-Object Name,Command,Location,User)"},
        {"servicing",
         "$v=Get-ItemProperty 'HKLM:\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion' -ErrorAction Stop; "
         "$o=Get-CimInstance Win32_OperatingSystem -ErrorAction Stop; "
         "$r['servicing']=[ordered]@{ProductName=$v.ProductName;EditionID=$v.EditionID;"
         "DisplayVersion=$v.DisplayVersion;ReleaseId=$v.ReleaseId;CurrentBuild=$v.CurrentBuild;UBR=$v.UBR;"
         "InstallationType=$v.InstallationType;InstallDate=$o.InstallDate.ToString('s');"
         "LastBootUpTime=$o.LastBootUpTime.ToString('s')}"},
        {"last_update",
         "$h=Get-HotFix -ErrorAction Stop | Where-Object {$_.InstalledOn} | Sort-Object InstalledOn -Descending | "
         "Select-Object -First 1; $r['last_update']=$null; "
         "if($h){ $r['last_update']=[ordered]@{HotFixID=$h.HotFixID;InstalledOn=$h.InstalledOn.ToString('s')} }"},
    };
    return parts;
}

// The pipeline handed to the PowerShell wrapper (ps_json).
inline const std::string& extended_inventory_script() {
    static const std::string script = build_inventory_script(extended_inventory_parts());
    return script;
}

}  // namespace norvesta::inventory
