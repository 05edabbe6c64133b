// Turning the figure on the page: a pointer drag or one finger turns it
// (across for the azimuth, up and down for the elevation, with Shift or the
// right button across for the roll), and the wheel or two fingers zoom it.
// The module turns the view by the session's gestures, as the window does:
// a drag is one step to undo, and so is each notch of the wheel.
const SinevaneView = (function () {
  'use strict';

  const WheelNotch = 100; // pixels of a wheel's delta to one notch

  function start(api) {
    const { canvas } = api;
    const pointers = new Map(); // id -> last position
    let drag = null; // the pixels moved since the drag began, of the figure's 800
    let pinch = null; // the two fingers' last distance, and notches short of a whole one
    let wheel = 0; // notches short of a whole one

    // Pixels of the figure's 800, whatever its size on the screen.
    const scale = () => api.surfaceSize / Math.max(canvas.getBoundingClientRect().width, 1);
    const distance = () => {
      const [a, b] = Array.from(pointers.values());
      return Math.hypot(a.x - b.x, a.y - b.y);
    };

    canvas.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'mouse' && e.button !== 0 && e.button !== 2) return;
      e.preventDefault();
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (!drag) api.begin();
      drag = { dx: 0, dy: 0, roll: e.shiftKey || e.button === 2 };
      api.rebase();
      if (pointers.size === 2) pinch = { distance: distance(), notches: 0 };
    });
    canvas.addEventListener('pointermove', (e) => {
      const last = pointers.get(e.pointerId);
      if (!last || !drag) return;
      e.preventDefault();
      const dx = e.clientX - last.x;
      const dy = e.clientY - last.y;
      last.x = e.clientX;
      last.y = e.clientY;
      if (pointers.size === 2 && pinch) {
        const now = distance();
        if (pinch.distance > 0 && now > 0) pinch.notches += Math.log(now / pinch.distance) / Math.log(api.zoomPerNotch);
        pinch.distance = now;
        const whole = Math.trunc(Math.round(pinch.notches * 1e6) / 1e6);
        if (whole !== 0) {
          pinch.notches -= whole;
          api.zoom(whole);
          api.rebase();
          drag.dx = drag.dy = 0;
        }
      } else if (pointers.size === 1 && (dx !== 0 || dy !== 0)) {
        const k = scale();
        drag.dx += dx * k;
        drag.dy += dy * k;
        api.turnTo(Math.round(drag.dx), Math.round(drag.dy), drag.roll);
      }
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      canvas.addEventListener(type, (e) => {
        if (!pointers.delete(e.pointerId)) return;
        pinch = null;
        if (pointers.size > 0 && drag) {
          // The finger left goes on turning from here.
          api.rebase();
          drag.dx = drag.dy = 0;
          return;
        }
        if (drag) {
          drag = null;
          api.end();
        }
      });
    }
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      wheel += -(e.deltaMode === 0 ? e.deltaY : e.deltaY * WheelNotch / 3) / WheelNotch;
      const whole = Math.trunc(wheel);
      if (whole === 0) return;
      wheel -= whole;
      api.wheel(whole);
    }, { passive: false });
  }

  return Object.freeze({ start });
})();
