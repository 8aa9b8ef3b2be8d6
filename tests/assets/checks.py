# -*- coding: utf-8 -*-
"""The tally the asset checkers share: each check passes or prints what failed."""


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL", what)
        return ok

    def summary(self):
        """Prints the tally; the exit status of the checker."""
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed else 0
