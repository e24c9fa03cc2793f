// The headless station on the host: the screens and files the page must match.

import { spawnSync } from 'node:child_process';
import path from 'node:path';

// Key script names of the browser's keys, for chords as playwright writes them.
const ScriptNames = {
  Enter: 'Enter',
  Space: 'Space',
  Escape: 'Esc',
  ArrowLeft: 'Left',
  ArrowRight: 'Right',
  Alt: 'Alt',
  Shift: 'LShift',
  Control: 'Ctrl',
  F10: 'F10',
};

export function scriptName(chord) {
  return chord
    .split('+')
    .map((key) => {
      if (ScriptNames[key]) return ScriptNames[key];
      const letter = /^Key([A-Z])$/.exec(key);
      if (letter) return letter[1].toLowerCase();
      const digit = /^Digit([0-9])$/.exec(key);
      if (digit) return digit[1];
      throw new Error(`no key script name for ${key}`);
    })
    .join('+');
}

// Steps are {keys: [chords], shot: name}; the shot is saved as name.png in the
// folder once the keys before it are typed.
export function keyScript(steps, folder) {
  return steps
    .map((step) => {
      const keys = (step.keys ?? []).map(scriptName).join(' ');
      return step.shot ? `${keys} screen:${path.join(folder, step.shot + '.png')}` : keys;
    })
    .join('\n');
}

// Runs a station executable headless; gives its status, its messages and how long it took.
export function runHeadless(executable, args, script) {
  const started = process.hrtime.bigint();
  const run = spawnSync(executable, ['--display', 'none', '--keys', '-', ...args], {
    input: script,
    encoding: 'utf8',
  });
  const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
  if (run.error) throw run.error;
  return { status: run.status, milliseconds, messages: run.stderr };
}
