// The gallery the page opens on when no link names a figure: a dozen
// figures drawn small by the module, each opened by a click, and the
// start-up settings one click away. Its links and words come from the module.
const SinevaneGallery = (function () {
  'use strict';

  const CssSide = 150; // each figure's side on the screen

  let shown = null;

  function show(api) {
    const { m, text, heapBytes } = api;
    const gallery = document.getElementById('gallery');
    const figures = document.getElementById('gallery-figures');
    const start = document.getElementById('gallery-start');
    const canvas = document.getElementById('figure');
    if (shown) shown.hide();
    figures.replaceChildren();
    const side = Math.max(m._PageGalleryMinSide(), Math.round(CssSide * window.devicePixelRatio));
    const pending = [];
    for (let i = 0; i < m._PageGallerySize(); ++i) {
      const fragment = text(m._PageGalleryLink(i));
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'gallery-figure';
      button.dataset.link = fragment;
      button.setAttribute('aria-label', text(m._PageGalleryDescription(i)));
      const picture = document.createElement('canvas');
      picture.width = side;
      picture.height = side;
      picture.setAttribute('aria-hidden', 'true');
      button.appendChild(picture);
      button.addEventListener('click', () => api.open(fragment));
      figures.appendChild(button);
      pending.push({ index: i, picture });
    }
    // One figure a turn, so that the page answers while they are drawn.
    let timer = null;
    const drawNext = () => {
      timer = null;
      const next = pending.shift();
      if (!next) return;
      const bytes = heapBytes(m._PageGalleryPicture(next.index, side), side * side * 4);
      next.picture.getContext('2d').putImageData(new ImageData(bytes, side, side), 0, 0);
      timer = setTimeout(drawNext, 0);
    };
    timer = setTimeout(drawNext, 0);
    const startUp = () => api.startUp();
    start.addEventListener('click', startUp);
    gallery.hidden = false;
    canvas.hidden = true;
    shown = {
      hide() {
        if (shown !== this) return;
        shown = null;
        clearTimeout(timer);
        pending.length = 0;
        start.removeEventListener('click', startUp);
        gallery.hidden = true;
        canvas.hidden = false;
      },
    };
    return shown;
  }

  return Object.freeze({ show });
})();
