# Ansible fact script for Windows hosts: put it in the folder named by the
# setup module's fact_path and the host's Norvesta record arrives as
# ansible_facts.norvesta (ansible_norvesta).
#
# Returns the record that norvesta-scan.exe --extended prints, as one object:
# the scan and its second look, whose "extended.servicing" names the Windows
# edition where the scan could only give its fallback (no wmic on Windows 11
# 24H2 and later). When there
# is no record to give (the program is missing, fails, or prints something
# that is not one JSON object) it returns an object with "error" instead and
# never throws: fact gathering must go on for the other facts and hosts.
#
# The program: $env:NORVESTA_SCAN if set, else norvesta-scan.exe beside this
# script or one folder up (the zip has it in ansible\ below the program, so
# fact_path can name that folder), else the default folder below. Plain
# Windows PowerShell 5.1; saved as UTF-8 with a byte-order mark, without
# which 5.1 reads it as ANSI.

$ErrorActionPreference = 'Stop'
$DefaultScan = Join-Path $env:ProgramFiles 'Norvesta\norvesta-scan.exe'
# One budget for the whole fact: the scan, then (with the history on) the
# changes in what is left. Past the scan's own budget (120 s) and its second
# look (two PowerShell scripts of up to 60 s each), so that a slow scan still
# gives its record, and under the gather_timeout the README gives the setup
# module (300 s), so that a stuck one ends in the error object rather than in
# no fact at all.
$TimeLimitMs = 260000
# 'yes': each run keeps its scan (with the extended inventory) in this PC's
# history and the fact carries the changes since the previous one under
# "changes" (norvesta-scan --changes --json); when the scan could not be kept,
# "changes" is an error object with the reason, never the changes of an older
# pair.
$KeepHistory = if ($env:NORVESTA_HISTORY) { $env:NORVESTA_HISTORY } else { 'no' }

function New-NorvestaError([string]$Text) {
    New-Object -TypeName PSObject -Property @{ error = $Text }
}

function Get-NorvestaRecord {
    $scan = $env:NORVESTA_SCAN
    if (-not $scan) {
        $scan = $DefaultScan
        if ($PSScriptRoot) {
            $near = @(Join-Path $PSScriptRoot 'norvesta-scan.exe')
            $up = Split-Path -Parent $PSScriptRoot
            if ($up) { $near += Join-Path $up 'norvesta-scan.exe' }
            foreach ($candidate in $near) {
                if (Test-Path -LiteralPath $candidate -PathType Leaf) { $scan = $candidate; break }
            }
        }
    }
    if (-not (Test-Path -LiteralPath $scan -PathType Leaf)) {
        return New-NorvestaError "No se encontró norvesta-scan en $scan. Instalalo o indicá dónde está con la variable NORVESTA_SCAN."
    }

    # The scan writes UTF-8; a WinRM session has no console whose code page
    # PowerShell's own & operator would decode it with.
    $utf8 = New-Object -TypeName System.Text.UTF8Encoding -ArgumentList $false
    $info = New-Object -TypeName System.Diagnostics.ProcessStartInfo
    $info.FileName = $scan
    $info.Arguments = if ($KeepHistory -eq 'yes') { '--extended --save' } else { '--extended' }
    $info.UseShellExecute = $false
    $info.CreateNoWindow = $true
    $info.RedirectStandardOutput = $true
    $info.RedirectStandardError = $true
    $info.StandardOutputEncoding = $utf8
    $info.StandardErrorEncoding = $utf8

    $deadline = (Get-Date).AddMilliseconds($TimeLimitMs)
    $process = [System.Diagnostics.Process]::Start($info)
    try {
        # Both pipes read at once, so a full one never stalls the scan.
        $outTask = $process.StandardOutput.ReadToEndAsync()
        $errTask = $process.StandardError.ReadToEndAsync()
        if (-not $process.WaitForExit($TimeLimitMs)) {
            try { $process.Kill() } catch { }
            return New-NorvestaError ("norvesta-scan no terminó en {0} segundos." -f ($TimeLimitMs / 1000))
        }
        $process.WaitForExit()
        $out = $outTask.Result
        $errText = "$($errTask.Result)"
        $said = ($errText -replace '\s+', ' ').Trim()
        $status = $process.ExitCode
    }
    finally {
        $process.Dispose()
    }

    if ($status -ne 0) {
        if ($said) { return New-NorvestaError "$said (norvesta-scan terminó con el código $status)" }
        return New-NorvestaError "norvesta-scan terminó con el código $status sin decir por qué."
    }

    $invalid = 'norvesta-scan no devolvió un registro JSON válido.'
    $text = "$out".Trim()
    if (-not ($text.StartsWith('{') -and $text.EndsWith('}'))) {
        return New-NorvestaError $invalid
    }
    try {
        $record = ConvertFrom-Json -InputObject $text -ErrorAction Stop
    }
    catch {
        return New-NorvestaError $invalid
    }
    if ($KeepHistory -eq 'yes') {
        # The scan stands when it could not be kept (an "Aviso" and status
        # 0), but the changes the history holds are then those of an older
        # pair.
        $notKept = @($errText -split "`r?`n" | Where-Object { $_ -like '*No se pudo guardar el historial*' })
        $left = [int][Math]::Floor(($deadline - (Get-Date)).TotalMilliseconds)
        if ($notKept.Count -gt 0) {
            $changes = New-NorvestaError ($notKept[0] -replace '^Aviso: ', '').Trim()
        }
        elseif ($left -lt 1000) {
            $changes = New-NorvestaError ("norvesta-scan --changes no se ejecutó: el escaneo usó los {0} segundos." -f ($TimeLimitMs / 1000))
        }
        else {
            # Standard error stays redirected: .NET refuses StandardErrorEncoding
            # on a stream that is not, and it says why the changes are missing.
            try {
                $info.Arguments = '--changes --json'
                $second = [System.Diagnostics.Process]::Start($info)
                try {
                    $outTask = $second.StandardOutput.ReadToEndAsync()
                    $errTask = $second.StandardError.ReadToEndAsync()
                    $ended = $second.WaitForExit($left)
                    if (-not $ended) {
                        try { $second.Kill() } catch { }
                    }
                    else {
                        $second.WaitForExit()
                        $changesText = $outTask.Result
                        $said = ($errTask.Result -replace '\s+', ' ').Trim()
                        $status = $second.ExitCode
                    }
                }
                finally {
                    $second.Dispose()
                }
                if (-not $ended) {
                    $changes = New-NorvestaError ("norvesta-scan --changes no terminó en los {0} segundos que quedaban." -f [Math]::Floor($left / 1000))
                }
                elseif ($status -ne 0) {
                    throw ("$said (norvesta-scan --changes terminó con el código $status)").Trim()
                }
                else {
                    $changes = ConvertFrom-Json -InputObject $changesText.Trim() -ErrorAction Stop
                }
            }
            catch {
                $changes = New-NorvestaError ("norvesta-scan --changes no devolvió los cambios: {0}" -f $_.Exception.Message)
            }
        }
        $record | Add-Member -NotePropertyName changes -NotePropertyValue $changes
    }
    return $record
}

try {
    Get-NorvestaRecord
}
catch {
    New-NorvestaError ("No se pudo ejecutar norvesta-scan: {0}" -f $_.Exception.Message)
}
