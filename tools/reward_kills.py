#!/usr/bin/env python3
"""The real game killed at random frames around a win, then started again on its save.

Usage: reward_kills.py [--kills N] [--seed S] [--quiet] ROLLKICK

`rollkick sim` plays stage 1 to a real win (a fast ball running straight), waits on the win
screen, presses Continue and sits on the main menu once the coins have flown. A first run, on a
save of its own, finds the frames where this happens and the coins the win pays. Then, N times,
a new run on an empty save is fed the same script up to a frame drawn at random (seeded) between
just before the win and the menu, tells its state with a `dump`, is sent a few more frames and
SIGKILLed a random fraction of a millisecond later (so a kill may land inside a save), and the
game is started twice more on the same save. The first restart must have paid the coins exactly
once (or, for a kill before the win was reported, not at all) with nothing left pending, and the
second must find the same. Prints the kills by where they landed and their outcomes; exits 1 on
any wrong outcome.
"""

import argparse
import collections
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Start-up to the main menu (the first play without the tutorial), then a ball fast enough to win
# stage 1 running straight.
LEAD_IN = "wait 2\nset Tutorial false\nset UpgradeSpeed 10\ntap MainMenu/Play\n"
STEP = 5              # frames between the first run's looks
LAST_FRAME = 60 * 90  # the first run gives up here
PAST_SHOWN = 30       # frames the win screen's Continue is left before the press
PAST_MENU = 60        # frames kept after the main menu takes presses again
BEFORE_WIN = 30       # frames before the win's report where kills may land


class Sim:
    """One `rollkick sim` on a save folder, fed its script through standard input."""

    def __init__(self, game, store):
        self.process = subprocess.Popen(
            [game, "sim", "--store", store, "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True, bufsize=1)

    def send(self, lines):
        self.process.stdin.write(lines)
        self.process.stdin.flush()

    def dump(self, lines=""):
        """Runs `lines`, then answers the state after them."""
        self.send(lines + "dump\n")
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the game stopped: " + self.process.stderr.read())
        return json.loads(line)

    def kill(self):
        self.process.kill()
        self.close()

    def finish(self):
        self.process.stdin.close()
        status = self.process.wait(timeout=60)
        self.close()
        return status

    def close(self):
        self.process.wait(timeout=60)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                stream.close()
            except BrokenPipeError:
                pass


def continue_takes_presses(state):
    return state["ui"]["state"] == "WIN" and any(
        path.startswith("Win/") and path.endswith("/Continue") and takes
        for path, takes in state["ui"]["buttons"].items())


def menu_takes_presses(state):
    return (state["ui"]["state"] == "MENU" and "Transition" not in state["ui"]["screens"] and
            not state["ui"]["raycast"] and
            any(path.startswith("MainMenu/") and path.endswith("/Play") and takes
                for path, takes in state["ui"]["buttons"].items()))


class Plan:
    """The script's frames, found by a first run: the lead-in ends at `start`, the win is
    reported at `win`, Continue is pressed at `press` (over two frames) and the run ends at
    `end`."""

    def __init__(self, game, folder):
        sim = Sim(game, os.path.join(folder, "plan"))
        state = sim.dump(LEAD_IN)
        self.start = state["frame"]
        self.money = state["record"]["Money"]
        self.win = None
        while not continue_takes_presses(state):
            state = sim.dump(f"frames {STEP}\n")
            if self.win is None and "PendingWin" in state["store"]:
                self.win = state["frame"]
            if state["frame"] > LAST_FRAME or state["ui"]["state"] == "LOSE":
                raise RuntimeError(f"no win screen: {state['ui']}")
        self.press = state["frame"] + PAST_SHOWN
        state = sim.dump(f"frames {PAST_SHOWN}\ntap Win/Continue\n")
        while not menu_takes_presses(state):
            state = sim.dump(f"frames {STEP}\n")
            if state["frame"] > LAST_FRAME:
                raise RuntimeError(f"no main menu after the win: {state['ui']}")
        state = sim.dump(f"frames {PAST_MENU}\n")
        self.end = state["frame"]
        self.reward = state["record"]["Money"] - self.money
        if sim.finish() != 0 or self.win is None or self.reward <= 0:
            raise RuntimeError(f"the first run did not win: reward {self.reward}")

    def up_to(self, frame):
        """The script that runs the game to `frame` (a frame inside the press: its end)."""
        if frame <= self.press:
            return LEAD_IN + f"frames {frame - self.start}\n"
        rest = max(0, frame - self.press - 2)
        return LEAD_IN + f"frames {self.press - self.start}\ntap Win/Continue\nframes {rest}\n"


def phase(state, plan):
    """Where in the win the game was when it told its state."""
    store = state["store"]
    if "PendingWin" in store:
        return "win reported, not yet counted"
    if "PendingReward" in store:
        return "win counted, coins to fly" if state["record"]["Money"] == plan.money \
            else "coins flying"
    if state["record"]["Level"] == 1:
        return "before the win's report"
    return "paid, transition and menu"


def check(state, plan, paid):
    """What is wrong with a restarted game's state (None when nothing is)."""
    money, level = state["record"]["Money"], state["record"]["Level"]
    pending = [key for key in ("PendingWin", "PendingReward") if key in state["store"]]
    if pending:
        return f"still pending: {pending}"
    if (money, level) == (plan.money + plan.reward, 2):
        return None
    if not paid and (money, level) == (plan.money, 1):
        return None
    return f"money {money} (before {plan.money}, reward {plan.reward}), level {level}"


def one_kill(game, plan, folder, frame, delay):
    """Kills a run near `frame`, restarts twice; returns (phase, outcome, problem)."""
    store = os.path.join(folder, "kill")
    shutil.rmtree(store, ignore_errors=True)
    sim = Sim(game, store)
    told = sim.dump(plan.up_to(frame))
    # A few more frames, killed in the middle of them.
    sim.send("frames 3\n")
    time.sleep(delay)
    sim.kill()
    where = phase(told, plan)
    paid = where != "before the win's report"
    states = []
    for _ in range(2):
        again = Sim(game, store)
        states.append(again.dump("wait 2\n"))
        if again.finish() != 0:
            return where, "wrong", "a restart failed"
    problem = check(states[0], plan, paid)
    if problem is None and states[1]["record"] != states[0]["record"]:
        problem = f"the second restart changed the record: {states[1]['record']}"
    outcome = "paid once" if states[0]["record"]["Level"] == 2 else "not won yet"
    return where, ("wrong" if problem else outcome), problem


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game", help="the rollkick program")
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--quiet", action="store_true", help="print only the figures")
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="rollkick-reward-kills-")
    try:
        began = time.monotonic()
        plan = Plan(args.game, folder)
        print(f"win reported at frame {plan.win}, Continue pressed at {plan.press}, menu up until "
              f"{plan.end}; the win pays {plan.reward} coins on {plan.money}")
        random_kills = random.Random(args.seed)
        table = collections.Counter()
        problems = []
        for kill in range(args.kills):
            frame = random_kills.randint(plan.win - BEFORE_WIN, plan.end)
            delay = random_kills.uniform(0.0, 0.002)
            where, outcome, problem = one_kill(args.game, plan, folder, frame, delay)
            table[(where, outcome)] += 1
            if problem:
                problems.append(f"kill {kill} at frame {frame}: {where}: {problem}")
            if not args.quiet:
                print(f"kill {kill + 1}: frame {frame}, {where}: {problem or outcome}", flush=True)
        print(f"{args.kills} kills (seed {args.seed}) in {time.monotonic() - began:.1f} s:")
        for (where, outcome), count in sorted(table.items()):
            print(f"  {count:4d}  {where}: {outcome}")
        for problem in problems:
            print("WRONG: " + problem)
        return 1 if problems else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
