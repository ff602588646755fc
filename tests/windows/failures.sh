# Sourced by the release checks: fail reports a check that failed and
# counts it in $failures, so that a check goes on to tell every fault.
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
