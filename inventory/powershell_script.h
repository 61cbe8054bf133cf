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
inline std::string build_inventory_script(const std::vector<ScriptPart>& parts) {
    std::string s =
        "& { function F($e){ if($e.CategoryInfo.Category -eq 'PermissionDenied' -or "
        "$e.Exception -is [UnauthorizedAccessException] -or $e.Exception -is [Security.SecurityException] -or "
        "$e.Exception.HResult -eq -2147024891){@{error='access_denied'}}else{@{error='failed'}} }; "
        "$r=[ordered]@{}; ";
    for (const auto& p : parts)
        s += std::string("try{ ") + p.body + " }catch{ $r['" + p.key + "']=F $_ }; ";
    // A registry text may hold half of a surrogate pair: U+FFFD instead, so
    // that the answer stays valid JSON.
    s += "[Regex]::Replace([Regex]::Replace(($r | ConvertTo-Json -Depth 6 -Compress),"
         "'[\\ud800-\\udbff](?![\\udc00-\\udfff])|(?<![\\ud800-\\udbff])[\\udc00-\\udfff]',"
         "[string][char]0xFFFD),'[^ -~]',{param($m) '\\u{0:x4}' -f [int][char]$m.Value}) }";
    return s;
}

}  // namespace norvesta::inventory
