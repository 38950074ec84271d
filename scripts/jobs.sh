# Sourced by scripts/test and scripts/play: sets `jobs`, the jobs run at once (DM_JOBS, else one per
# core), and `build_jobs`, the compile jobs: no more than `jobs`, nor than GiB of memory free, as a
# batch of test sources under the sanitizers takes up to about a GiB.
jobs=${DM_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "DM_JOBS must be a number of jobs, 1 or more, not \"$jobs\"" >&2
  exit 2
fi
memory_gib=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
build_jobs=$((memory_gib < jobs ? (memory_gib > 0 ? memory_gib : 1) : jobs))
