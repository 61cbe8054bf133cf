// The PowerShell scripts of the extended inventory: two processes (software,
// then security and health), each printing one JSON object with one key per
// part (inventory/powershell_script.h puts them together). The security
// checks' parts come from their table (inventory/checks.h).
#pragma once

#include <string>
#include <vector>

#include "inventory/checks.h"
#include "inventory/powershell_script.h"

namespace norvesta::inventory {

inline const std::vector<ScriptPart>& extended_inventory_parts() {
    static const std::vector<ScriptPart> parts = {
        // The three Uninstall keys; never Win32_Product, which is slow and
        // makes Windows Installer check (and repair) every MSI product. A
        // subkey that cannot be read (or listed) is left out alone. The update entries
        // (ParentKeyName, ReleaseType) come along and are dropped by the
        // decoder.
        {"programs",
         "$p=@(); foreach($k in 'HKLM:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall',"
         "'HKLM:\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall',"
         "'HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall'){ if(Test-Path $k){ "
         "foreach($s in @(Get-ChildItem $k -ErrorAction SilentlyContinue)){ try{ $e=Get-ItemProperty -LiteralPath "
         "$s.PSPath "
         "-ErrorAction Stop; if($e.DisplayName -and $e.SystemComponent -ne 1){ $p+=[ordered]@{"
         "DisplayName=$e.DisplayName;DisplayVersion=$e.DisplayVersion;Publisher=$e.Publisher;"
         "InstallDate=$e.InstallDate;EstimatedSize=$e.EstimatedSize;ParentKeyName=$e.ParentKeyName;"
         "ReleaseType=$e.ReleaseType} } }catch{} } } }; $r['programs']=$p"},
        // Enabled: what Task Manager's switch says (StartupApproved; an odd
        // first byte is off), null where that hive cannot be read. The user's
        // own entries sit under HKU\<their SID> (whoami; else the names
        // Win32_StartupCommand gives as DOMAIN\user).
        {"startup",
         "$me=$null; foreach($x in @(whoami /user)){ if([string]$x -match '(S-1-[0-9-]+)\\s*$'){ $me=$Matches[1] } }; "
         "$u=$env:USERDOMAIN+'\\'+$env:USERNAME; "
         "$a='\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\'; "
         "$r['startup']=@(Get-CimInstance Win32_StartupCommand -ErrorAction Stop | ForEach-Object { "
         "$c=$_; $l=[string]$c.Location; $n=$c.Name; $w='Run'; if($l -match 'Wow6432Node'){ $w='Run32' }; $h=$null; "
         "if($l -like 'HKLM*'){ $h='HKLM:' }elseif(($me -and $l -like ('HKU\\'+$me+'*')) -or "
         "(-not $me -and $l -like 'HKU*' -and $c.User -eq $u)){ $h='HKCU:' }"
         "elseif($l -eq 'Startup'){ $h='HKCU:'; $w='StartupFolder'; $n=Split-Path -Leaf $c.Command }"
         "elseif($l -eq 'Common Startup'){ $h='HKLM:'; $w='StartupFolder'; $n=Split-Path -Leaf $c.Command }; "
         "$on=$null; if($h){ $on=$true; try{ $b=(Get-ItemProperty -LiteralPath ($h+$a+$w) -ErrorAction Stop).($n); "
         "if($b -is [byte[]] -and $b.Length -gt 0){ $on=(($b[0] -band 1) -eq 0) } }catch{ "
         "if(Test-Path ($h+$a+$w)){ $on=$null } } }; "
         "[ordered]@{Name=$c.Name;Command=$c.Command;Location=$l;User=$c.User;UserSID=$c.UserSID;Enabled=$on} })"},
        // The release from the registry; the two dates from CIM, which a
        // company may close to Users (then null, the release still read).
        {"servicing",
         "$v=Get-ItemProperty 'HKLM:\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion' -ErrorAction Stop; "
         "$i=$null; $b=$null; try{ $o=Get-CimInstance Win32_OperatingSystem -ErrorAction Stop; "
         "$i=$o.InstallDate.ToString('s'); $b=$o.LastBootUpTime.ToString('s') }catch{}; "
         "$r['servicing']=[ordered]@{ProductName=$v.ProductName;EditionID=$v.EditionID;"
         "DisplayVersion=$v.DisplayVersion;ReleaseId=$v.ReleaseId;CurrentBuild=$v.CurrentBuild;UBR=$v.UBR;"
         "InstallationType=$v.InstallationType;InstallDate=$i;LastBootUpTime=$b}"},
        // Every update's InstalledOn as WMI gives it (M/d/yyyy whatever the
        // locale, or a FILETIME in hex on older systems): Get-HotFix would
        // parse it in the user's date format and move or drop dates on a d/M
        // locale. The decoder picks the newest.
        {"last_update",
         "$r['last_update']=@(Get-CimInstance Win32_QuickFixEngineering -ErrorAction Stop | ForEach-Object { "
         "[ordered]@{HotFixID=$_.HotFixID;InstalledOn=[string](V $_ 'InstalledOn')} })"},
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
// The deadline the disks' reliability counters share inside the health
// script (the 20 of its Wait-Job), well under the runner's limit.
inline constexpr int DISK_COUNTERS_SECONDS = 20;

// The parts of the health answer beyond the security checks.
inline const std::vector<ScriptPart>& component_health_parts() {
    static const std::vector<ScriptPart> parts = {
        // The reliability counters of each disk in a job of their own: most
        // need administrator rights, and they wake sleeping disks and USB
        // bridges, so they share one deadline (Counters 'timeout'); the
        // disk's own health and kind still count. HealthStatus, BusType and
        // MediaType as MSFT_PhysicalDisk holds them (numbers, the same in
        // every display language): the Storage module shows them as words
        // through script properties. A disk whose counters could not start
        // holds the reason's text in place of its job.
        {"disks",
         "$l=@(Get-PhysicalDisk -ErrorAction Stop); $j=@(foreach($d in $l){ $x=$null; try{ "
         "$x=@($d | Get-StorageReliabilityCounter -AsJob -ErrorAction Stop)[0] }catch{ $x=[string](F $_).error }; "
         "if($null -eq $x){ $x='failed' }; $x }); $w=@($j | Where-Object {$_ -isnot [string]}); "
         "if($w.Count){ $null=Wait-Job -Job $w -Timeout 20 }; $i=0; "
         "$r['disks']=@(foreach($d in $l){ $c=$null; $e='ok'; $x=$j[$i]; $i++; $s=[string]$x.State; "
         "if($x -is [string]){ $e=$x }elseif($s -eq 'Running' -or $s -eq 'NotStarted'){ $e='timeout' }"
         "else{ try{ $c=Receive-Job -Job $x -ErrorAction Stop | Select-Object -First 1 }catch{ $e=(F $_).error } }; "
         "[ordered]@{DeviceId=$d.DeviceId;FriendlyName=$d.FriendlyName;HealthStatus=(V $d 'HealthStatus');"
         "BusType=(V $d 'BusType');MediaType=(V $d 'MediaType');"
         "Counters=$e;Temperature=$c.Temperature;TemperatureMax=$c.TemperatureMax;Wear=$c.Wear;"
         "PowerOnHours=$c.PowerOnHours;ReadErrorsUncorrected=$c.ReadErrorsUncorrected} })"},
        {"system_disk",
         "$r['system_disk']=(Get-Partition -DriveLetter C -ErrorAction Stop | Get-Disk -ErrorAction Stop).Number"},
        // Capacities in mWh, readable by a standard user. No Win32_Battery: a
        // desktop. Each class on its own, through WMI first: the CIM query of
        // BatteryStaticData fails with "Generic failure" on many laptops where
        // WMI answers; CIM where WMI gives nothing.
        {"battery",
         "$b=@(Get-CimInstance Win32_Battery -ErrorAction Stop); if($b.Count -eq 0){ "
         "$r['battery']=[ordered]@{Present=$false} }else{ function W($c,$p){ $v=$null; "
         "try{ $v=(Get-WmiObject -Namespace root\\wmi -Class $c -ErrorAction Stop | Select-Object -First 1).$p "
         "}catch{}; "
         "if($null -eq $v){ try{ $v=(Get-CimInstance -Namespace root/wmi -ClassName $c -ErrorAction Stop | "
         "Select-Object -First 1).$p }catch{} }; $v }; $r['battery']=[ordered]@{Present=$true;"
         "DesignedCapacity=(W 'BatteryStaticData' 'DesignedCapacity');"
         "FullChargedCapacity=(W 'BatteryFullChargedCapacity' 'FullChargedCapacity');"
         "CycleCount=(W 'BatteryCycleCount' 'CycleCount')} }"},
        {"devices",
         "$r['devices']=@(Get-CimInstance Win32_PnPEntity -Filter 'ConfigManagerErrorCode<>0' -ErrorAction Stop | "
         "Select-Object Name,ConfigManagerErrorCode,DeviceID)"},
        // AdapterRAM is 32 bits wide (4 GB at most): the display class keys
        // hold the real size, readable without administrator rights. Their
        // Properties subkey is SYSTEM's alone: the listing skips what it may
        // not open, and each adapter's key is read on its own. A MemorySize
        // of 2 GiB or more as REG_DWORD reads as a negative Int32: its 32 bits
        // again; a REG_BINARY one is a little-endian byte array.
        {"gpu_memory",
         "function N($v){ if($v -is [byte[]]){ $n=[long]0; $k=$v.Length; if($k -gt 8){ $k=8 }; "
         "for($i=$k-1;$i -ge 0;$i--){ $n=$n*256+$v[$i] }; $n }elseif($v -is [int]){ [long]$v -band 0xFFFFFFFFL }"
         "else{ $v } }; "
         "$r['gpu_memory']=@(Get-ChildItem 'HKLM:\\SYSTEM\\CurrentControlSet\\Control\\Class\\"
         "{4d36e968-e325-11ce-bfc1-08002be10318}' -ErrorAction SilentlyContinue | Where-Object {$_.PSChildName -match "
         "'^[0-9]{4}$'} | ForEach-Object { try{ $g=Get-ItemProperty -LiteralPath $_.PSPath -ErrorAction Stop; "
         "if($g.DriverDesc){ [ordered]@{DriverDesc=$g.DriverDesc;qwMemorySize=(N "
         "$g.'HardwareInformation.qwMemorySize');"
         "MemorySize=(N $g.'HardwareInformation.MemorySize')} } }catch{} })"},
    };
    return parts;
}

// The checks' parts in the checklist's order, then the components'.
inline const std::vector<ScriptPart>& health_inventory_parts() {
    static const std::vector<ScriptPart> parts = [] {
        std::vector<ScriptPart> all;
        for (const auto& check : SECURITY_CHECKS)
            for (const auto& part : check.parts)
                if (part.key != nullptr)
                    all.push_back(part);
        const auto& components = component_health_parts();
        all.insert(all.end(), components.begin(), components.end());
        return all;
    }();
    return parts;
}

inline const std::string& health_inventory_script() {
    static const std::string script = build_inventory_script(health_inventory_parts());
    return script;
}

}  // namespace norvesta::inventory
