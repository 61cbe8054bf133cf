#!/usr/bin/env python3
"""norvesta.fact with the history on, run by the real engine: the same laptop
with a memory module taken out and a program installed, the second fact with
those changes under "changes"; a third scan that cannot be kept (a file size
limit) carries that error there instead of the older pair's changes; and one
time budget for the scan and the changes together.

    fact_history_test.py NORVESTA_SCAN SOURCE_DIR

Exits 77 (skipped) when ansible is not installed.
"""
import json
import shutil
import subprocess
import sys
import time
from pathlib import Path

from ansible_run import SKIPPED, ansible_env, ansible_missing, gather_local_facts, work_folder

SCAN = Path(sys.argv[1]).resolve()
SOURCE = Path(sys.argv[2]).resolve()
MACHINES = SOURCE / "tests" / "standins" / "machines" / "history"


def gather(work, machine, fact="norvesta", scan=SCAN, **extra):
    env = ansible_env(work, left_out=("ANSIBLE_", "NORVESTA_", "XDG_"), NORVESTA_SCAN=str(scan),
                      NORVESTA_HISTORY="yes", XDG_DATA_HOME=str(work / "data"),
                      NORVESTA_FIXTURE=str(MACHINES / machine / "fixture.json"), **extra)
    r = gather_local_facts(work / "facts", work, env)
    if r.returncode != 0 or "[WARNING]" in r.stderr:
        sys.exit(f"ansible failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    return json.loads(r.stdout.partition(" => ")[2])["ansible_facts"]["ansible_local"][fact]


def write_program(path, body):
    path.write_text("#!/bin/sh\n" + body + "\n")
    path.chmod(0o755)
    return path


def main():
    if ansible_missing():
        return SKIPPED
    with work_folder("norvesta-fact-history-") as work:
        (work / "facts").mkdir()
        shutil.copy2(SOURCE / "contrib" / "ansible" / "norvesta.fact", work / "facts" / "norvesta.fact")
        first = gather(work, "laptop_1")
        second = gather(work, "laptop_2")
        # Under a file size limit the scan cannot be kept: its record
        # stands, its changes are that error.
        fact = work / "facts" / "norvesta.fact"
        (work / "facts" / "norvesta.fact").rename(work / "norvesta.fact")
        write_program(fact, f'ulimit -f 2 && exec "{work / "norvesta.fact"}"')
        third = gather(work, "laptop_3")
        fact.unlink()
        (work / "norvesta.fact").rename(fact)
        # A scan of 2 s and changes that would take a minute, in a budget of
        # 4 s for the whole fact.
        slow = write_program(work / "slow-scan", """case " $* " in *" --changes "*) exec sleep 60 ;; esac
sleep 2; echo '{"fecha": "hoy"}'""")
        started = time.monotonic()
        budget = gather(work, "laptop_3", scan=slow, NORVESTA_SCAN_TIME_LIMIT="4")
        budget_seconds = time.monotonic() - started
    failures = []
    if first.get("changes") != {"heading": "Es el primer escaneo de este equipo", "since": None, "changes": []}:
        failures.append(f"first changes: {first.get('changes')!r}")
    if "extended" not in second or second.get("ram", {}).get("modules", [None])[0] is None:
        failures.append("the record with its extended inventory is not in the fact")
    texts = [(c["kind"], c["weight"], c["text"]) for c in second.get("changes", {}).get("changes", [])]
    expected = [("removed", "atencion", "Se quitó un módulo de memoria de 8.0 GB (ranura ChannelB-DIMM0)."),
                ("added", "informacion", "Se instaló el programa VLC media player 3.0.21.")]
    if texts != expected:
        failures.append(f"second changes: {texts!r}")
    folder = work / "data" / "Orrinvale" / "Norvesta"
    want = {"error": f"No se pudo guardar el historial en {folder}: el archivo supera el tamaño que el sistema permite"}
    if third.get("changes") != want or third.get("fecha") is None:
        failures.append(f"changes of a scan that was not kept: {third.get('changes')!r}")
    changes_error = budget.get("changes", {}).get("error", "")
    if budget.get("fecha") != "hoy" or not changes_error.startswith("norvesta-scan --changes no terminó en los "):
        failures.append(f"fact past its budget: {budget!r}")
    if budget_seconds > 4 + 2 + 2:  # the budget, the grace, Ansible's own start
        failures.append(f"the fact took {budget_seconds:.1f} s for a budget of 4 s")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
