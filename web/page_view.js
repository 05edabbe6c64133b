// Turning the figure on the page: a pointer drag or one finger turns it
// (across for the azimuth, up and down for the elevation, with Shift or the
// right button across for the roll), and the wheel or two fingers zoom it.
// The module turns the view by the session's rules; a drag is one step to
// undo, and so is each turn of the wheel.
const SinevaneView = (function () {
  'use strict';

  const WheelNotch = 100; // pixels of a wheel's line-free delta in one notch

  function start(api) {
    const { canvas } = api;
    const pointers = new Map(); // id -> last position
    let pinch = null; // the two fingers' last distance
    let dragging = false;

    // Pixels of the figure's 800, whatever its size on the screen.
    const scale = () => api.surfaceSize / Math.max(canvas.getBoundingClientRect().width, 1);
    const distance = () => {
      const [a, b] = Array.from(pointers.values());
      return Math.hypot(a.x - b.x, a.y - b.y);
    };
    function end() {
      if (!dragging) return;
      dragging = false;
      api.end();
    }

    canvas.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'mouse' && e.button !== 0 && e.button !== 2) return;
      e.preventDefault();
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY, roll: e.shiftKey || e.button === 2 });
      if (pointers.size === 2) pinch = distance();
      if (!dragging) {
        dragging = true;
        api.begin();
      }
    });
    canvas.addEventListener('pointermove', (e) => {
      const last = pointers.get(e.pointerId);
      if (!last) return;
      e.preventDefault();
      const dx = e.clientX - last.x;
      const dy = e.clientY - last.y;
      last.x = e.clientX;
      last.y = e.clientY;
      if (pointers.size === 2) {
        const now = distance();
        if (pinch > 0 && now > 0) api.zoom(Math.log(now / pinch) / Math.log(api.zoomPerNotch));
        pinch = now;
      } else if (pointers.size === 1 && (dx !== 0 || dy !== 0)) {
        const k = scale();
        api.turn(dx * k, dy * k, last.roll || e.shiftKey);
      }
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      canvas.addEventListener(type, (e) => {
        if (!pointers.delete(e.pointerId)) return;
        pinch = null;
        if (pointers.size === 0) end();
      });
    }
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      const pixels = e.deltaMode === 0 ? e.deltaY : e.deltaY * WheelNotch / 3;
      if (pixels !== 0) api.wheel(-pixels / WheelNotch);
    }, { passive: false });
  }

  return Object.freeze({ start });
})();
