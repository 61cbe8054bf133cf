#!/usr/bin/env python3
"""norvesta.fact with the history on, run by the real engine twice: the same
laptop with a memory module taken out and a program installed; the second
fact carries those changes under "changes".

    fact_history_test.py NORVESTA_SCAN SOURCE_DIR

Exits 77 (skipped) when ansible is not installed.
"""
import json
import shutil
import subprocess
import sys
from pathlib import Path

from ansible_run import SKIPPED, ansible_env, ansible_missing, gather_local_facts, work_folder

SCAN = Path(sys.argv[1]).resolve()
SOURCE = Path(sys.argv[2]).resolve()
MACHINES = SOURCE / "tests" / "standins" / "machines" / "history"


def gather(work, machine):
    env = ansible_env(work, left_out=("ANSIBLE_", "NORVESTA_", "XDG_"), NORVESTA_SCAN=str(SCAN),
                      NORVESTA_HISTORY="yes", XDG_DATA_HOME=str(work / "data"),
                      NORVESTA_FIXTURE=str(MACHINES / machine / "fixture.json"))
    r = gather_local_facts(work / "facts", work, env)
    if r.returncode != 0 or "[WARNING]" in r.stderr:
        sys.exit(f"ansible failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    return json.loads(r.stdout.partition(" => ")[2])["ansible_facts"]["ansible_local"]["norvesta"]


def main():
    if ansible_missing():
        return SKIPPED
    with work_folder("norvesta-fact-history-") as work:
        (work / "facts").mkdir()
        shutil.copy2(SOURCE / "contrib" / "ansible" / "norvesta.fact", work / "facts" / "norvesta.fact")
        first = gather(work, "laptop_1")
        second = gather(work, "laptop_2")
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
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
