// A browser test's checks, each said on a line of its own, and its end: status 1
// when any failed, or when the test outlives its time, so that a hang fails the
// run rather than holds it up.

let failures = 0;

export function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures += 1;
}

// An error that ended the checks early.
export function fail(error) {
  console.error(error);
  failures += 1;
}

export function endWithin(minutes) {
  setTimeout(() => {
    console.error(`FAILED: the test did not end within ${minutes} minutes`);
    process.exit(1);
  }, minutes * 60 * 1000).unref();
}

export function exitWithChecks() {
  process.exit(failures === 0 ? 0 : 1);
}
