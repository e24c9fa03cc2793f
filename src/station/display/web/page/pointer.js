// Clicks and taps for the station's page: a press on the picture goes to the
// station as the point of the PC's picture under it (the station types the keys
// of the screen shown), and the strip of keys under the picture types the keys
// some screens need, which a phone or tablet has no keyboard for. Both go into
// the page's queue of input, in the order the person gave them.
'use strict';

const StationPointer = (() => {
  const Width = 640, Height = 200;  // the PC's picture, in its own pixels

  // The strip's keys by the browser's names of their places, with their labels.
  const StripKeys = [
    ['KeyY', 'y'], ['KeyN', 'n'],
    ...Array.from({ length: 10 }, (_, digit) => [`Digit${(digit + 1) % 10}`, String((digit + 1) % 10)]),
    ['Enter', 'Enter'], ['Escape', 'Esc'],
  ];

  // The point of the picture under the event, or null beside it.
  function pictureAt(canvas, event) {
    const shown = canvas.getBoundingClientRect();
    const across = (event.clientX - shown.left) / shown.width;
    const down = (event.clientY - shown.top) / shown.height;
    if (!(across >= 0 && across < 1 && down >= 0 && down < 1)) return null;
    return { x: Math.floor(across * Width), y: Math.floor(down * Height) };
  }

  // queue(input) adds a key ({code, down, ctrl, alt}) or a press ({press: {x, y}})
  // to the page's input for the station. The screen holds the canvas and what the
  // page draws over it (the text cursor), which a press may land on.
  function attach({ screen, canvas, strip, queue }) {
    screen.addEventListener('pointerdown', (event) => {
      if (!event.isPrimary || event.button !== 0) return;
      const point = pictureAt(canvas, event);
      if (point) queue({ press: point });
    });
    for (const [code, label] of StripKeys) {
      const key = document.createElement('button');
      key.type = 'button';
      key.tabIndex = -1;  // the keyboard stays with the PC
      key.dataset.code = code;
      key.textContent = label;
      key.addEventListener('pointerdown', (event) => event.preventDefault());
      key.addEventListener('click', () => {
        queue({ code, down: true, ctrl: false, alt: false });
        queue({ code, down: false, ctrl: false, alt: false });
      });
      strip.append(key);
    }
  }

  return { attach };
})();
