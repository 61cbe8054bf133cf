// The PowerShell scripts of the extended inventory: two processes (software,
// then security and health), each printing one JSON object with one key per
// part. Header-only, so that the stand-ins accept exactly this text without
// linking the inventory.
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

// The second script: what protects the machine and how its components are.
// Its own process, so that a slow storage query cannot take the software
// parts down with it. Most of these sources need administrator rights; a
// denied one is that part alone.
inline const std::vector<ScriptPart>& health_inventory_parts() {
    static const std::vector<ScriptPart> parts = {
        // Security Center is absent on Windows Server: that part fails and
        // Defender's own status answers for it.
        {"antivirus",
         "$r['antivirus']=@(Get-CimInstance -Namespace root/SecurityCenter2 -ClassName AntivirusProduct "
         "-ErrorAction Stop | Select-Object displayName,productState)"},
        {"defender",
         "$m=Get-MpComputerStatus -ErrorAction Stop; $r['defender']=[ordered]@{AntivirusEnabled=$m.AntivirusEnabled;"
         "RealTimeProtectionEnabled=$m.RealTimeProtectionEnabled;AntivirusSignatureAge=$m.AntivirusSignatureAge}"},
        // Enabled is a GpoBoolean: its name, not its number.
        {"firewall",
         "$r['firewall']=@(Get-NetFirewallProfile -ErrorAction Stop | "
         "Select-Object Name,@{n='Enabled';e={[string]$_.Enabled}})"},
        // Without the State key the machine started from a BIOS, not UEFI.
        {"secure_boot",
         "$k='HKLM:\\SYSTEM\\CurrentControlSet\\Control\\SecureBoot\\State'; if(Test-Path $k){ "
         "$r['secure_boot']=[ordered]@{Uefi=$true;UEFISecureBootEnabled=(Get-ItemProperty $k -ErrorAction Stop)"
         ".UEFISecureBootEnabled} }else{ $r['secure_boot']=[ordered]@{Uefi=$false} }"},
        // Win32_Tpm gives the version; Get-Tpm is the fallback where the
        // class is missing.
        {"tpm",
         "try{ $t=Get-CimInstance -Namespace root/cimv2/Security/MicrosoftTpm -ClassName Win32_Tpm -ErrorAction Stop | "
         "Select-Object -First 1; if($t){ $r['tpm']=[ordered]@{Present=$true;Enabled=$t.IsEnabled_InitialValue;"
         "SpecVersion=$t.SpecVersion} }else{ $r['tpm']=[ordered]@{Present=$false} } }catch{ "
         "if((F $_).error -eq 'access_denied'){ throw }; $g=Get-Tpm -ErrorAction Stop; "
         "$r['tpm']=[ordered]@{Present=$g.TpmPresent;Enabled=$g.TpmEnabled;SpecVersion=$null} }"},
        {"encryption",
         "$v=Get-CimInstance -Namespace root/cimv2/Security/MicrosoftVolumeEncryption -ClassName "
         "Win32_EncryptableVolume -Filter 'DriveLetter=''C:''' -ErrorAction Stop | Select-Object -First 1; "
         "if($v){ $r['encryption']=[ordered]@{Volume='C:';ProtectionStatus=$v.ProtectionStatus} }"
         "else{ $r['encryption']=@{error='unsupported'} }"},
        {"uac",
         "$u=Get-ItemProperty 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System' "
         "-ErrorAction Stop; $r['uac']=[ordered]@{EnableLUA=$u.EnableLUA;"
         "ConsentPromptBehaviorAdmin=$u.ConsentPromptBehaviorAdmin}"},
        // The reliability counters of each disk in a try of their own: most
        // need administrator rights, and the disk's own health still counts.
        {"disks",
         "$r['disks']=@(Get-PhysicalDisk -ErrorAction Stop | ForEach-Object { $d=$_; $c=$null; $e='ok'; "
         "try{ $c=$d | Get-StorageReliabilityCounter -ErrorAction Stop }catch{ $e=(F $_).error }; "
         "[ordered]@{DeviceId=$d.DeviceId;FriendlyName=$d.FriendlyName;HealthStatus=$d.HealthStatus;"
         "Counters=$e;Temperature=$c.Temperature;TemperatureMax=$c.TemperatureMax;Wear=$c.Wear;"
         "PowerOnHours=$c.PowerOnHours;ReadErrorsUncorrected=$c.ReadErrorsUncorrected} })"},
        {"system_disk",
         "$r['system_disk']=(Get-Partition -DriveLetter C -ErrorAction Stop | Get-Disk -ErrorAction Stop).Number"},
        // Capacities in mWh. No Win32_Battery: a desktop.
        {"battery",
         "$b=@(Get-CimInstance Win32_Battery -ErrorAction Stop); if($b.Count -eq 0){ "
         "$r['battery']=[ordered]@{Present=$false} }else{ "
         "$s=Get-CimInstance -Namespace root/wmi -ClassName BatteryStaticData -ErrorAction Stop | Select-Object -First 1; "
         "$f=Get-CimInstance -Namespace root/wmi -ClassName BatteryFullChargedCapacity -ErrorAction Stop | "
         "Select-Object -First 1; $n=$null; try{ $n=(Get-CimInstance -Namespace root/wmi -ClassName BatteryCycleCount "
         "-ErrorAction Stop | Select-Object -First 1).CycleCount }catch{}; $r['battery']=[ordered]@{Present=$true;"
         "DesignedCapacity=$s.DesignedCapacity;FullChargedCapacity=$f.FullChargedCapacity;CycleCount=$n} }"},
        {"devices",
         "$r['devices']=@(Get-CimInstance Win32_PnPEntity -Filter 'ConfigManagerErrorCode<>0' -ErrorAction Stop | "
         "Select-Object Name,ConfigManagerErrorCode,DeviceID)"},
    };
    return parts;
}

inline const std::string& health_inventory_script() {
    static const std::string script = build_inventory_script(health_inventory_parts());
    return script;
}

}  // namespace norvesta::inventory
