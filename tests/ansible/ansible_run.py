"""Running the real Ansible engine for the fact tests: an environment with
nothing from the user's own Ansible set-up and nothing written outside the
work folder, and the command that gathers the local facts of one folder."""
import contextlib
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

SKIPPED = 77

LEFT_OUT = ("ANSIBLE_", "NORVESTA_")


def ansible_env(work, left_out=LEFT_OUT, **extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith(left_out)}
    env.update(ANSIBLE_CONFIG=str(work / "none.cfg"), ANSIBLE_HOME=str(work / "ansible-home"),
               ANSIBLE_REMOTE_TEMP=str(work / "remote-tmp"), ANSIBLE_NOCOLOR="1",
               ANSIBLE_LOCALHOST_WARNING="False", ANSIBLE_INVENTORY_UNPARSED_WARNING="False")
    env.update(extra)
    return env


def gather_local_facts(fact_path, work, env):
    """`ansible localhost -m setup` over the facts in fact_path, run in work."""
    return subprocess.run(["ansible", "localhost", "-c", "local", "-m", "setup",
                           "-a", f"fact_path={fact_path} gather_subset=!all,!min,local"],
                          cwd=work, env=env, capture_output=True, text=True, timeout=300)


def ansible_missing():
    """True, and said, when the engine is not installed: the test is skipped."""
    if shutil.which("ansible"):
        return False
    print("SKIP: ansible is not installed (scripts/install-deps.sh installs ansible-core)")
    return True


@contextlib.contextmanager
def work_folder(prefix):
    """A temporary work folder holding the empty Ansible configuration."""
    with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
        work = Path(tmp)
        (work / "none.cfg").write_text("[defaults]\n")
        yield work


def outcome(failures):
    """The exit status of a test that kept its failed checks in `failures`,
    said."""
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("all checks passed")
    return 0
