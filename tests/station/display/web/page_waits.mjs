// What the browser tests wait for on the station's page, which tells its state in
// the body's data: the station waiting for a key with none left to type, or ended.

// keys repeated count times, flat, as a key script's steps take them
export const repeat = (count, keys) => Array.from({ length: count }, () => keys).flat();

export async function settledOrEnded(page) {
  await page.waitForFunction(
    () =>
      (document.body.dataset.station === 'waiting' && document.body.dataset.keys === '0') ||
      document.body.dataset.station === 'ended',
    null,
    { timeout: 30000, polling: 5 },
  );
}
