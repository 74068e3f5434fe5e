#!/usr/bin/env python3
"""Fails when the project's target link graph has a cycle.

Usage: target_cycles.py GRAPH       GRAPH: one edge "from to" a line (cmake/TargetGraph.cmake)
       target_cycles.py --self-test the check finds the cycles it must and passes a layered graph
"""
import sys


def find_cycle(edges):
    """A list of targets that link each other in a circle (the first one again at the end), or None."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
        graph.setdefault(b, [])
    state = {}  # 1 on the current path, 2 done
    for start in sorted(graph):
        if state.get(start):
            continue
        path = [start]
        state[start] = 1
        stack = [iter(sorted(graph[start]))]
        while stack:
            step = next(stack[-1], None)
            if step is None:
                state[path.pop()] = 2
                stack.pop()
            elif state.get(step) == 1:
                return path[path.index(step):] + [step]
            elif not state.get(step):
                state[step] = 1
                path.append(step)
                stack.append(iter(sorted(graph[step])))
    return None


def read_edges(path):
    with open(path) as f:
        return [tuple(line.split()) for line in f if len(line.split()) == 2]


def self_test():
    layered = [("app", "win"), ("win", "data"), ("data", "utils"), ("win", "utils"), ("utils", "kernel")]
    cases = [
        (layered, None),
        ([("a", "a")], ["a", "a"]),
        (layered + [("utils", "data")], ["data", "utils", "data"]),
        (layered + [("kernel", "win")], ["win", "data", "utils", "kernel", "win"]),
    ]
    ok = True
    for edges, want in cases:
        got = find_cycle(edges)
        if got != want:
            print(f"target_cycles self-test: {edges} gave {got}, not {want}")
            ok = False
    return 0 if ok else 1


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if len(args) != 1:
        print(__doc__)
        return 2
    edges = read_edges(args[0])
    if not edges:
        print(f"{args[0]}: no link edges; the graph was not written")
        return 1
    cycle = find_cycle(edges)
    if cycle:
        print("The libraries link each other in a circle: " + " -> ".join(cycle))
        return 1
    print(f"{len(edges)} link edges, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
