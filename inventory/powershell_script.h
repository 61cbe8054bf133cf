// How the inventory scripts are put together: each part in its own try/catch,
// the answer printed as one JSON object. Header-only, so that the stand-ins
// accept exactly this text without linking the inventory.
//
// Each part runs in its own try/catch: a part that fails is that part alone,
// written as {"error":"access_denied"} or {"error":"failed"}. Cmdlets that
// may fail take -ErrorAction Stop, since the wrapper silences errors.
//
// The text goes through cmd.exe inside one pair of double quotes: it holds no
// double quote (cmd would end the argument there) and no percent sign (cmd
// expands %NAME% even inside quotes), and it is one line.
//
// Company PCs under AppLocker or WDAC run it in Constrained Language Mode,
// which refuses, and so no part may hold:
//   - a script block where .NET wants a delegate ([Regex]::Replace(s, p, {..}));
//   - Add-Type, and New-Object of anything but the core types;
//   - static or instance methods of types outside the core list (core: string,
//     char, int, long, byte, bool, DateTime, Regex, Hashtable, arrays...):
//     [Security.Principal.WindowsIdentity]::GetCurrent(), [BitConverter],
//     [Text.Encoding], [Math];
//   - setting a property of a non-core object ($ordered.Key = ...);
//   - a type literal outside that list, even in -is or a cast.
// Properties of any object may be read, cmdlets and native programs run as
// usual. tests/inventory/language_mode_test.cpp refuses these in the texts.
#pragma once

#include <string>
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
//
// F: the marker of a failed part. The exception's type is read as text
// (CategoryInfo.Reason), never through a type literal. V: a raw CIM property
// as the class holds it (numbers stay numbers), past the script properties a
// module may lay over it.
inline std::string build_inventory_script(const std::vector<ScriptPart>& parts) {
    std::string s =
        "& { function F($e){ $n=[string]$e.CategoryInfo.Reason; $h=$e.Exception.HResult; "
        "if([string]$e.CategoryInfo.Category -eq 'PermissionDenied' -or $n -eq 'UnauthorizedAccessException' -or "
        "$n -eq 'SecurityException' -or $h -eq -2147024891 -or $h -eq -2147217405){@{error='access_denied'}}"
        "else{@{error='failed'}} }; "
        "function V($o,$n){ foreach($p in $o.psBase.CimInstanceProperties){ if($p.Name -eq $n){ $p.Value } } }; "
        "$r=@{}; ";
    for (const auto& p : parts)
        s += std::string("try{ ") + p.body + " }catch{ $r['" + p.key + "']=F $_ }; ";
    // The closing steps cannot take the answer with them: a part that cannot
    // be written as JSON is marked failed alone, and an escaping that fails
    // still prints the JSON as it is. A registry text may hold half of a
    // surrogate pair: U+FFFD instead, so that the answer stays valid JSON.
    // Every other character past ASCII, once each, as \uXXXX (-c: no case
    // folding, which would take the Kelvin sign for a k).
    s += "$t=$null; try{ $t=$r | ConvertTo-Json -Depth 6 -Compress }catch{ $o=@{}; foreach($k in @($r.Keys)){ "
         "try{ $null=ConvertTo-Json -InputObject $r[$k] -Depth 5 -Compress; $o[$k]=$r[$k] }catch{ "
         "$o[$k]=@{error='failed'} } }; $t=$o | ConvertTo-Json -Depth 6 -Compress }; "
         "try{ $t=$t -creplace '[\\ud800-\\udbff](?![\\udc00-\\udfff])|(?<![\\ud800-\\udbff])[\\udc00-\\udfff]',"
         "[string][char]0xFFFD; $u=''; foreach($c in (-join ($t -csplit '[ -~]+')).ToCharArray()){ "
         "if($u.IndexOf($c) -lt 0){ $u+=$c; $t=$t.Replace([string]$c,('\\u{0:x4}' -f [int]$c)) } } }catch{}; $t }";
    return s;
}

}  // namespace norvesta::inventory
