// The page: its controls call the WebAssembly module, which holds the
// settings and draws the figure; the page shows what the module holds. Text
// from a link, a file or a field goes to the module as data and comes back
// only through textContent and value, never as markup.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const page = $('page');
  const canvas = $('figure');
  const status = $('status');

  function hex6(colour) { return colour.toString(16).toUpperCase().padStart(6, '0'); }

  function start(m) {
    // Strings go in through the module's heap and come out as plain text.
    function withText(texts, call) {
      const pointers = texts.map((t) => {
        const size = m.lengthBytesUTF8(t) + 1;
        const p = m._malloc(size);
        m.stringToUTF8(t, p, size);
        return p;
      });
      try { return call(...pointers); } finally { pointers.forEach((p) => m._free(p)); }
    }
    const text = (pointer) => m.UTF8ToString(pointer);

    // The figure's constants and names come from the module.
    const Size = m._PageSurfaceSize();
    const PenSize = m._PagePenSize();
    const PaletteNames = [];
    for (let i = 0; i < m._PagePaletteSize(); ++i) PaletteNames.push(text(m._PagePaletteName(i)));
    const sweepNames = [];
    for (let i = 0; text(m._PageSweepName(i)) !== ''; ++i) sweepNames.push(text(m._PageSweepName(i)));

    // A row for each of the values with a field: its name, − and + buttons
    // and the typed field, numbered by the window's value index.
    const valueIndices = [];
    for (let i = 1; text(m._PageValueName(i)) !== ''; ++i) valueIndices.push(i);
    valueIndices.forEach((i) => {
      const name = text(m._PageValueName(i));
      const index = String(i);
      const row = document.createElement('div');
      row.className = 'value';
      row.dataset.index = index;
      const label = document.createElement('label');
      label.className = 'name';
      label.htmlFor = 'value-' + index;
      label.textContent = name;
      const stepper = (sign, up) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'step';
        button.dataset.up = up ? '1' : '0';
        button.textContent = sign;
        button.setAttribute('aria-label', name + (up ? ' up' : ' down'));
        return button;
      };
      const field = document.createElement('input');
      field.id = 'value-' + index;
      field.type = 'text';
      field.inputMode = m._PageValueWhole(i) ? 'numeric' : 'decimal';
      field.spellcheck = false;
      field.autocomplete = 'off';
      row.append(label, stepper('−', false), field, stepper('+', true));
      $('value-rows').appendChild(row);
    });

    function say(message, error) {
      status.textContent = message;
      status.classList.toggle('error', !!error);
    }
    // A refused change: the module kept its settings and names the reason.
    function refused(prefix) { say(prefix + text(m._PageMessage()), true); }

    // Drawing ------------------------------------------------------------

    // The module's memory may grow during a call, which replaces its
    // buffer: the heap is looked at only after the call.
    function heapBytes(pointer, count) { return new Uint8ClampedArray(m.HEAPU8.buffer, pointer, count); }

    // The figure is drawn by a worker at the canvas's backing size; this
    // thread keeps the settings and shows them. The page tells whether a
    // drawing is under way in its data-drawing.
    m._PageDrawOnChange(0);
    const figure = new PageWorkers.Figure(canvas, ({ busy, error }) => {
      page.dataset.drawing = busy ? 'busy' : 'idle';
      if (error) say('The figure cannot be drawn: ' + error.message, true);
    });
    let backingSide = Size;
    function paintFigure() { figure.draw(text(m._PageLink()), backingSide); }

    // The pens as a group of radio buttons, each showing its pen.
    const penInputs = [];
    for (let shape = 1; shape <= m._PagePenCount(); ++shape) {
      const label = document.createElement('label');
      label.className = 'pen';
      label.dataset.shape = String(shape);
      const input = document.createElement('input');
      input.type = 'radio';
      input.name = 'pen';
      input.value = String(shape);
      const preview = document.createElement('canvas');
      preview.width = PenSize;
      preview.height = PenSize;
      preview.setAttribute('aria-hidden', 'true');
      const name = document.createElement('span');
      name.className = 'unseen';
      name.textContent = text(m._PagePenName(shape));
      label.append(input, preview, name);
      $('pens').appendChild(label);
      penInputs.push(input);
    }
    function paintPens() {
      for (const input of penInputs) {
        const preview = m._PagePenPreview(Number(input.value));
        input.parentElement.querySelector('canvas').getContext('2d').putImageData(
          new ImageData(heapBytes(preview, PenSize * PenSize * 4), PenSize, PenSize), 0, 0);
      }
    }

    // The figure takes the largest square the window leaves beside a panel
    // of controls at least PanelWidth wide, or above a sheet of them at least
    // SheetHeight high, whichever is larger; the controls scroll on their own
    // so that the figure stays in view. Its canvas has a pixel for every
    // device pixel of that square, drawn at that size, never stretched.
    const Padding = 8;
    const Gap = 12;
    const PanelWidth = 360;
    const SheetHeight = 300;
    function fitCanvas() {
      const width = document.documentElement.clientWidth - 2 * Padding;
      const height = window.innerHeight - 2 * Padding;
      const beside = Math.min(width - Gap - PanelWidth, height);
      const above = Math.min(width, height - Gap - SheetHeight);
      const layout = above > beside ? 'sheet' : 'side';
      const ratio = window.devicePixelRatio || 1;
      // Embedded, the figure alone fills its frame.
      const cssSide = embedded ? Math.max(Math.min(document.documentElement.clientWidth, window.innerHeight), 1)
        : Math.max(Math.max(beside, above), 1);
      const side = Math.max(Math.floor(cssSide * ratio), 1);
      page.dataset.layout = layout;
      canvas.style.width = canvas.style.height = (side / ratio) + 'px';
      $('gallery').style.width = $('gallery').style.height = (side / ratio) + 'px';
      if (side !== backingSide) {
        backingSide = side;
        if (ready) paintFigure();
      }
    }
    let ready = false;
    let resolution = null;
    function watchResolution() {
      fitCanvas();
      if (resolution) resolution.removeEventListener('change', watchResolution);
      resolution = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
      resolution.addEventListener('change', watchResolution);
    }

    // The controls show the module's settings --------------------------------

    const valueFields = valueIndices.map((i) => $('value-' + i));
    const stepSize = $('step-size');
    for (let i = m._PageMinStepIndex(); i <= m._PageMaxStepIndex(); ++i) {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = text(m._PageStepSizeText(i));
      stepSize.appendChild(option);
    }
    const swatches = PaletteNames.map((name, i) => {
      const colour = m._PagePaletteColour(i);
      const swatch = document.createElement('label');
      swatch.className = 'swatch';
      swatch.title = name;
      swatch.dataset.name = name;
      swatch.style.background = '#' + hex6(colour);
      const input = document.createElement('input');
      input.type = 'radio';
      input.name = 'colour';
      input.value = String(colour);
      const words = document.createElement('span');
      words.className = 'unseen';
      words.textContent = name;
      swatch.append(input, words);
      $('palette').appendChild(swatch);
      return input;
    });
    const radios = Array.from(document.querySelectorAll('input[name="figure"]'));
    const linkField = $('link');
    let embedHooks = null;
    let embedded = false; // a link's embed=1: the figure alone, filling its frame

    // Text the page refused stays in its field, marked, until that value
    // changes another way.
    function markField(field, message, shownValue) {
      const note = $(field.id + '-message');
      field.setAttribute('aria-invalid', message ? 'true' : 'false');
      field.dataset.refusedOver = message ? shownValue : '';
      note.textContent = message;
    }
    // The field shows the value, unless it holds refused text over this very value.
    function showField(field, value) {
      if (field.getAttribute('aria-invalid') === 'true') {
        if (field.dataset.refusedOver === value) return;
        markField(field, '');
      }
      field.value = value;
    }
    function clearMarks() {
      document.querySelectorAll('[aria-invalid="true"]').forEach((f) => markField(f, ''));
    }
    valueFields.forEach((field) => {
      const note = document.createElement('span');
      note.className = 'field-message';
      note.id = field.id + '-message';
      field.setAttribute('aria-describedby', note.id);
      field.closest('.value').after(note);
    });

    // Settings no control of the page's own shows, such as those added to
    // the table later, get a field each, named and read by the table.
    const moreFields = [];
    for (let i = 0; text(m._PageRowName(i)) !== ''; ++i) {
      const name = text(m._PageRowName(i));
      const row = document.createElement('label');
      row.className = 'value more-value';
      const title = document.createElement('span');
      title.className = 'name';
      title.textContent = name;
      title.title = text(m._PageRowWords(i));
      const choices = [];
      for (let k = 0; text(m._PageRowChoice(i, k)) !== ''; ++k) choices.push(text(m._PageRowChoice(i, k)));
      let field;
      if (choices.length > 0) {
        field = document.createElement('select');
        field.replaceChildren(...choices.map((choice) => {
          const option = document.createElement('option');
          option.value = choice;
          option.textContent = choice;
          return option;
        }));
      } else {
        field = document.createElement('input');
        field.type = 'text';
        field.spellcheck = false;
        field.autocomplete = 'off';
      }
      field.id = 'setting-' + name;
      field.dataset.setting = name;
      row.append(title, field);
      const note = document.createElement('span');
      note.className = 'field-message';
      note.id = field.id + '-message';
      field.setAttribute('aria-describedby', note.id);
      $('more-rows').append(row, note);
      moreFields.push(field);
    }
    $('more-settings').hidden = moreFields.length === 0;

    let curveColours = null; // made once change() is defined
    let shownColour = -1;
    function showControls() {
      if (curveColours) curveColours.show();
      valueFields.forEach((field, i) => showField(field, text(m._PageValueText(valueIndices[i]))));
      moreFields.forEach((field, i) => showField(field, text(m._PageRowText(i))));
      stepSize.value = String(m._PageStepIndex());
      const figure = m._PageFigure();
      radios.forEach((r) => { r.checked = Number(r.value) === figure; });
      const pen = m._PagePen();
      penInputs.forEach((r) => { r.checked = Number(r.value) === pen; });
      const colour = m._PageColour() >>> 0;
      swatches.forEach((r) => { r.checked = Number(r.value) === colour; });
      $('colour').value = '#' + hex6(colour).toLowerCase();
      $('smooth').checked = !!m._PageSmooth();
      $('grid').checked = !!m._PageGrid();
      const notes = [];
      for (let i = 0; text(m._PageNote(i)) !== ''; ++i) notes.push(text(m._PageNote(i)));
      $('notes').textContent = notes.join('; ');
      canvas.setAttribute('aria-label', 'the figure: ' + text(m._PageDescription()));
      $('undo').disabled = !m._PageCanUndo();
      $('redo').disabled = !m._PageCanRedo();
      if (colour !== shownColour) {
        shownColour = colour;
        paintPens();
      }
    }

    // The link field always holds the link to the settings shown. The
    // address is the user's own until the user changes something: then it
    // follows, replaced without reloading the page or filling the history.
    let ownsAddress = false;
    const pageAddress = () => location.href.split('#')[0];
    function showLink() {
      const fragment = text(m._PageLink());
      if (ownsAddress && !embedded) history.replaceState(null, '', '#' + fragment);
      linkField.value = pageAddress() + '#' + fragment;
      $('embed-code').value = SinevaneEmbed.code(pageAddress(), fragment);
      if (embedHooks) embedHooks.changed(fragment);
    }

    function showAll() {
      paintFigure();
      showControls();
      showLink();
    }

    // Every change the user makes goes through here: the module draws, the
    // page shows, and the address follows from now on.
    function change(call) {
      stopAnimation();
      call();
      ownsAddress = true;
      hideGallery();
      say('', false);
      showAll();
    }

    // Holding a stepper or a key: a step at the press, then the window's
    // quickening beat until the first tick after the release. The whole hold
    // is one step to undo. The beat is the window's, from the module.
    const firstRepeat = m._PageFirstRepeatMs();
    const speedUp = m._PageRepeatSpeedUpMs();
    const fastest = m._PageFastestRepeatMs();
    const stepsPerPage = m._PageStepsPerPage();
    let held = null;
    let timer = null;
    let interval = firstRepeat;

    function stepOnce(index, up, count) {
      for (let k = 0; k < count; ++k) m._PageStep(index, up ? 1 : 0);
      showAll();
    }
    function tick() {
      timer = null;
      if (!held) return;
      if (interval > fastest) interval -= speedUp;
      timer = setTimeout(tick, interval); // counts from here, as the window's timer does
      stepOnce(held.index, held.up, held.count);
    }
    function press(index, up, count) {
      stopAnimation();
      release();
      const field = $('value-' + index);
      if (field) markField(field, '');
      say('', false);
      ownsAddress = true;
      hideGallery();
      held = { index, up, count };
      m._PageBeginChange();
      stepOnce(index, up, count);
      interval = firstRepeat;
      clearTimeout(timer);
      timer = setTimeout(tick, interval);
    }
    function release() {
      if (!held) return;
      held = null;
      m._PageEndChange();
      showControls();
    }

    // The keys that step a value, and by how many steps.
    function keyStep(e) {
      if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return null;
      switch (e.key) {
        case 'ArrowUp': return { up: true, count: 1 };
        case 'ArrowDown': return { up: false, count: 1 };
        case 'PageUp': return { up: true, count: stepsPerPage };
        case 'PageDown': return { up: false, count: stepsPerPage };
        default: return null;
      }
    }
    function holdKeys(element, index, stepOf) {
      element.addEventListener('keydown', (e) => {
        const step = stepOf(e);
        if (!step) return;
        e.preventDefault();
        if (!e.repeat) press(index, step.up, step.count); // the beat is the page's, not the keyboard's
      });
      element.addEventListener('keyup', (e) => {
        if (!stepOf(e)) return;
        e.preventDefault(); // a button's Space would click it on the way up
        release();
      });
      element.addEventListener('blur', release);
    }

    for (const button of document.querySelectorAll('.step')) {
      const index = Number(button.closest('.value').dataset.index);
      const up = button.dataset.up === '1';
      button.addEventListener('pointerdown', (e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        button.setPointerCapture(e.pointerId);
        button.focus();
        press(index, up, 1);
      });
      for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
        button.addEventListener(type, release);
      }
      button.addEventListener('contextmenu', (e) => e.preventDefault());
      // Enter and Space hold as the mouse does, and the arrow keys step too;
      // held, they click no button.
      holdKeys(button, index, (e) => {
        if ((e.key === 'Enter' || e.key === ' ') && !(e.altKey || e.ctrlKey || e.metaKey)) return { up, count: 1 };
        return keyStep(e);
      });
      // A click from elsewhere (a reader of the screen) steps once; a pointer
      // has stepped already.
      button.addEventListener('click', (e) => {
        if (e.detail === 0) change(() => m._PageStep(index, up ? 1 : 0));
      });
    }
    window.addEventListener('blur', release);
    valueFields.forEach((field, i) => holdKeys(field, valueIndices[i], keyStep));

    // Typed text is the module's to read; what it refuses stays to be put right.
    function typed(field, call, shownValue) {
      stopAnimation();
      if (withText([field.value], call)) {
        markField(field, '');
        ownsAddress = true;
        hideGallery();
        say('', false);
        showAll();
      } else {
        markField(field, text(m._PageMessage()), shownValue());
        refused('');
        showControls();
      }
    }
    valueFields.forEach((field, i) => {
      field.addEventListener('change', () => typed(field, (p) => m._PageTypeValue(valueIndices[i], p),
        () => text(m._PageValueText(valueIndices[i]))));
    });
    moreFields.forEach((field, i) => {
      field.addEventListener('change', () => typed(field, (p) => m._PageTypeRow(i, p), () => text(m._PageRowText(i))));
    });
    stepSize.addEventListener('change', () => change(() => m._PageSetStepIndex(Number(stepSize.value))));
    radios.forEach((r) => r.addEventListener('change', () => change(() => m._PageSetFigure(Number(r.value)))));
    penInputs.forEach((r) => r.addEventListener('change', () => change(() => m._PageSetPen(Number(r.value)))));
    swatches.forEach((r) => r.addEventListener('change', () => change(() => m._PageSetColour(Number(r.value)))));
    $('colour').addEventListener('input', (e) => {
      change(() => m._PageSetColour(parseInt(e.target.value.slice(1), 16)));
    });
    $('smooth').addEventListener('change', (e) => change(() => m._PageSetSmooth(e.target.checked ? 1 : 0)));
    $('grid').addEventListener('change', (e) => change(() => m._PageSetGrid(e.target.checked ? 1 : 0)));
    $('reset').addEventListener('click', () => change(() => m._PageReset()));
    $('reset-view').addEventListener('click', () => change(() => m._PageResetView()));

    curveColours = SinevaneColours.start({ m, text, withText, change, group: $('curve-colours') });

    // Turning the figure by hand: a drag is one step to undo, a wheel's turn another.
    SinevaneView.start({
      canvas,
      surfaceSize: Size,
      zoomPerNotch: m._PageZoomPerNotch(),
      begin() {
        stopAnimation();
        release();
        ownsAddress = true;
        m._PageBeginTurn();
      },
      rebase: () => m._PageRebaseTurn(),
      turnTo(dx, dy, roll) {
        m._PageTurnTo(dx, dy, roll ? 1 : 0);
        showAll();
      },
      zoom(notches) {
        m._PageZoomView(notches);
        showAll();
      },
      end() {
        m._PageEndTurn();
        showControls();
      },
      wheel: (notches) => change(() => m._PageZoomView(notches)),
    });
    $('random').addEventListener('click', () => change(() => m._PagePickRandom()));

    // Undo and redo: the session's steps, on the buttons and on Ctrl+Z and
    // Ctrl+Shift+Z (Ctrl+Y too) wherever a field does not take them itself.
    function undoRedo(undo) {
      stopAnimation();
      release();
      if (!(undo ? m._PageUndo() : m._PageRedo())) return;
      clearMarks();
      ownsAddress = true;
      hideGallery();
      say('', false);
      showAll();
    }
    $('undo').addEventListener('click', () => undoRedo(true));
    $('redo').addEventListener('click', () => undoRedo(false));
    document.addEventListener('keydown', (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      const key = e.key.toLowerCase();
      const redo = (key === 'z' && e.shiftKey) || (key === 'y' && !e.shiftKey);
      if (key !== 'z' && !redo) return;
      // A field holding text of its own undoes its typing first.
      const t = e.target;
      if (t instanceof HTMLInputElement && t.type === 'text' && !t.readOnly && t.value !== t.defaultValue &&
          t.getAttribute('aria-invalid') === 'true') return;
      e.preventDefault();
      undoRedo(!redo);
    });

    // Links --------------------------------------------------------------

    // The page's own parts of a link, which the module does not read.
    function withoutPageParts(fragment) {
      const parts = fragment.split('&');
      const own = parts.filter((part) => /^embed=/.test(part));
      if (own.length > 0) embedded = own[own.length - 1] === 'embed=1';
      return parts.filter((part) => !/^embed=/.test(part)).join('&');
    }
    function openLink(fragment) {
      stopAnimation();
      clearMarks();
      hideGallery();
      if (withText([withoutPageParts(fragment)], (p) => m._PageOpenLink(p))) say('', false);
      else refused('');
      showAll();
      showSweeps();
    }
    window.addEventListener('hashchange', () => {
      // A fragment the page wrote itself is no news.
      if (location.hash.slice(1) !== text(m._PageLink())) openLink(location.hash.slice(1));
    });

    // The gallery: the figures the page opens on when no link names one.
    let galleryHooks = null;
    function hideGallery() { if (galleryHooks) galleryHooks.hide(); }
    function showGallery() {
      galleryHooks = SinevaneGallery.show({
        m, text, heapBytes,
        open(fragment) {
          change(() => withText([fragment], (p) => m._PageOpenLink(p)));
          canvas.focus();
        },
        startUp() {
          change(() => withText([''], (p) => m._PageOpenLink(p)));
        },
      });
    }
    $('show-gallery').addEventListener('click', () => {
      stopAnimation();
      showGallery();
    });

    $('copy-link').addEventListener('click', () => {
      const href = linkField.value;
      const copied = () => say('The link is copied.', false);
      const byHand = () => {
        linkField.focus();
        linkField.select();
        if (document.execCommand('copy')) copied();
        else say('Copy the link from the field below.', false);
      };
      if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(href).then(copied, byHand);
      else byHand();
    });
    $('copy-embed').addEventListener('click', () => {
      const field = $('embed-code');
      const copied = () => say('The embed code is copied.', false);
      const byHand = () => {
        field.focus();
        field.select();
        if (document.execCommand('copy')) copied();
        else say('Copy the embed code from its field.', false);
      };
      if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(field.value).then(copied, byHand);
      else byHand();
    });

    // Files --------------------------------------------------------------

    // Only the start of a file is read: as much as the module's reader takes.
    function openFile(file) {
      stopAnimation();
      const count = m._PageSettingsFileReadLimit();
      file.slice(0, count).arrayBuffer().then((buffer) => {
        const bytes = new Uint8Array(buffer);
        const p = m._malloc(Math.max(bytes.length, 1));
        m.HEAPU8.set(bytes, p);
        let opened;
        try { opened = withText([file.name], (name) => m._PageOpenFile(name, p, bytes.length)); } finally { m._free(p); }
        // Opened with a warning: the module names the part of the file it left out.
        const note = opened ? text(m._PageMessage()) : '';
        if (note) say(note, true);
        else if (opened) say('Opened ' + file.name + '.', false);
        else refused('');
        if (opened) {
          ownsAddress = true;
          hideGallery();
        }
        showAll();
      }, () => say('Cannot read "' + file.name + '".', true));
    }
    const picker = $('open-file');
    $('open').addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
      if (picker.files.length > 0) openFile(picker.files[0]);
      picker.value = '';
    });
    document.addEventListener('dragover', (e) => {
      if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', (e) => {
      if (!e.relatedTarget) document.body.classList.remove('dragging');
    });
    document.addEventListener('drop', (e) => {
      document.body.classList.remove('dragging');
      if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
      e.preventDefault();
      openFile(e.dataTransfer.files[0]);
    });

    function download(blob, name) {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }
    // One saver per format, each file made by the module as the command line
    // makes it.
    const savers = {
      q3d() {
        const file = m._PageSettingsFile();
        const bytes = heapBytes(file, m._PageSettingsFileSize()).slice();
        download(new Blob([bytes], { type: 'application/octet-stream' }), 'sinevane.q3d');
      },
      png() {
        const size = $('image-size').value;
        askToSave({ kind: 'png', link: text(m._PageLink()), size, transparent: $('transparent').checked },
          { what: 'picture', button: $('save-image'), side: Number(size), size, extension: 'png', frames: 1,
            rows: true, type: 'image/png', name: 'sinevane.png' });
      },
      svg() {
        const size = $('image-size').value;
        startSave({ kind: 'svg', link: text(m._PageLink()), size, transparent: $('transparent').checked },
          { what: 'drawing', button: $('save-image'), side: Number(size), frames: 1, type: 'image/svg+xml',
            name: 'sinevane.svg' });
      },
      mesh(extension) {
        startSave({ kind: extension, link: text(m._PageLink()) },
          { what: 'mesh', button: $('save-image'), side: 0, frames: 1, type: 'application/octet-stream',
            name: 'sinevane.' + extension });
      },
    };
    savers.stl = () => savers.mesh('stl');
    savers.obj = () => savers.mesh('obj');
    $('save-settings').addEventListener('click', () => savers.q3d());
    $('save-image').addEventListener('click', () => {
      if (saving && saving.button === $('save-image')) stopSave();
      else savers[$('image-format').value]();
    });

    // Saving: each picture or animation is made in a worker of its own,
    // which goes, memory and all, when the save ends or is stopped. The page
    // shows how far it is. Before a big one it shows how long it may take
    // and how large it may be, and waits for the user's word; one that
    // cannot fit in memory is refused before anything is drawn.
    const progressBar = $('save-progress');
    const BigSaveMs = 2000;
    const BigSaveBytes = 64e6;
    const BigSaveSide = 4096;
    let saving = null;

    // A guess from the last figure drawn: the time grows with the area.
    const guessMs = (side, frames) => figure.lastMs * (side / figure.lastSide) ** 2 * frames;
    const megabytes = (bytes) => (bytes / 1e6 < 10 ? (bytes / 1e6).toFixed(1) : Math.round(bytes / 1e6)) + ' MB';
    const fileSize = (bytes) => (bytes >= 1e9 ? (bytes / 1e9).toFixed(1) + ' GB' : megabytes(bytes));
    const seconds = (ms) => (ms < 10000 ? (ms / 1000).toFixed(1) : Math.round(ms / 1000)) + ' s';
    const duration = (ms) => (ms < 600e3 ? seconds(ms) : ms < 7200e3 ? Math.round(ms / 60e3) + ' minutes'
      : Math.round(ms / 3600e3) + ' hours');

    function showProgress(done, total) {
      progressBar.max = total;
      progressBar.value = done;
      const spent = performance.now() - saving.started;
      let note = 'saving the ' + saving.what;
      if (saving.rows) note += ': ' + Math.floor(100 * done / total) + '%';
      else if (total > 1) note += ': frame ' + done + ' of ' + total;
      if (done > 0 && done < total) note += ', about ' + seconds(spent / done * (total - done)) + ' left';
      say(note, false);
    }

    function endSave() {
      saving.button.textContent = saving.label;
      saving = null;
      $('saving').hidden = true;
      page.dataset.saving = 'no';
    }

    function stopSave() {
      if (!saving) return;
      const what = saving.what;
      saving.stop();
      endSave();
      say('The ' + what + ' is not saved: stopped', false);
    }
    $('cancel-save').addEventListener('click', stopSave);

    // What a save will hold and make, weighed by the module from its size
    // and frames; null, the reason said, for one that cannot be made or
    // cannot fit. Unless it goes to a file the user picked, the browser
    // holds the whole file as it comes.
    function weigh(how, picked) {
      if (!withText([how.extension, how.size], (e, p) => m._PageWeighSave(e, p, how.streamed ? 1 : 0))) {
        refused('The ' + how.what + ' is not saved: ');
        return null;
      }
      const file = m._PageSaveFile();
      const memory = m._PageSaveMemory() + (picked ? 0 : file);
      if (memory > m._PageMemoryLimit()) {
        const what = how.frames > 1 ? 'its ' + how.frames + ' frames at ' + how.side + ' pixels a side need'
          : how.side + ' pixels a side needs';
        say('The ' + how.what + ' is not saved: ' + what + ' about ' + (memory / 1e9).toFixed(1) +
          ' GB, more memory than the browser gives', true);
        return null;
      }
      return { file, ms: guessMs(how.side, how.frames) };
    }

    // The big save waiting for the user's word: focus on it, Escape or
    // cancel drops it, and nothing is drawn before the word to go on.
    const saveCheck = $('save-check');
    let checking = null;
    function closeCheck() {
      const was = checking;
      checking = null;
      saveCheck.hidden = true;
      page.dataset.saveCheck = 'closed';
      return was;
    }
    function askFirst(how, cost, go) {
      closeCheck();
      const frames = how.frames > 1 ? ', ' + how.frames + ' frames,' : '';
      $('save-check-words').textContent = 'The ' + how.what + ' ' + how.side + ' pixels a side' + frames +
        ' takes about ' + duration(cost.ms) + ' and comes to about ' + fileSize(cost.file) + '. Save it?';
      checking = { how, go };
      saveCheck.hidden = false;
      page.dataset.saveCheck = 'open';
      $('save-go-on').focus();
    }
    function dropCheck() {
      const was = closeCheck();
      if (!was) return;
      say('The ' + was.how.what + ' is not saved.', false);
      was.how.button.focus();
    }
    $('save-go-on').addEventListener('click', () => {
      const was = closeCheck();
      if (!was) return;
      was.how.button.focus();
      was.go();
    });
    $('save-check-cancel').addEventListener('click', dropCheck);
    saveCheck.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      dropCheck();
    });

    // A save as the user asked for it: refused at once where it cannot be
    // made, asked about first where it is big, then started; a streamed one
    // goes to a file the user picks where the browser lets the page write
    // one as it is made, and is never whole in memory.
    function askToSave(request, how) {
      stopAnimation();
      closeCheck();
      const pick = !!how.streamed && typeof window.showSaveFilePicker === 'function';
      const cost = weigh(how, pick);
      if (!cost) return;
      const go = () => (pick ? pickFile(request, how) : startSave(request, how));
      if (how.side >= BigSaveSide || cost.ms >= BigSaveMs || cost.file >= BigSaveBytes) askFirst(how, cost, go);
      else go();
    }

    function pickFile(request, how) {
      window.showSaveFilePicker({ suggestedName: how.name,
        types: [{ description: how.description, accept: { [how.type]: ['.' + how.extension] } }] })
        .then((handle) => handle.createWritable())
        .then((writable) => startSave(request, how, writable), (error) => {
          if (error.name !== 'AbortError') say('The ' + how.what + ' is not saved: ' + error.message, true);
        });
    }

    function startSave(request, how, writable) {
      stopAnimation();
      if (saving) stopSave();
      const run = PageWorkers.save(request, how.type, (done, total) => { if (saving === run) showProgress(done, total); },
        writable);
      Object.assign(run, how, { label: how.button.textContent, started: performance.now() });
      saving = run;
      how.button.textContent = 'stop saving';
      $('saving').hidden = false;
      page.dataset.saving = 'yes';
      showProgress(0, how.frames);
      run.done.then((file) => {
        if (saving !== run) return;
        endSave();
        say(file ? '' : 'The ' + how.what + ' is saved.', false);
        if (file) download(file, how.name);
      }, (error) => {
        if (saving !== run || error instanceof PageWorkers.Stopped) return;
        endSave();
        say('The ' + how.what + ' is not saved: ' + error.message, true);
      });
    }

    // Animation: frames of one value drawn in turn, the same frames as a
    // sweep of the command line.
    const play = $('play');
    const sweepName = $('sweep-name');
    let animation = null;
    // Paused, the frame shown stays: it is one step to undo, and the link
    // follows it.
    function stopAnimation() {
      if (!animation) return;
      cancelAnimationFrame(animation.request);
      animation = null;
      play.textContent = 'play';
      play.setAttribute('aria-pressed', 'false');
      m._PageEndChange();
      ownsAddress = true;
      showControls();
      showLink();
    }
    // The sweep's names and its start from the module's table.
    sweepName.replaceChildren(...sweepNames.map((name) => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      return option;
    }));
    $('sweep-frames').value = String(m._PageDefaultFrames());
    $('sweep-fps').value = String(m._PageDefaultFps());
    $('image-size').value = String(m._PageDefaultImageSize());
    $('image-size-label').title = "the saved picture's size in pixels a side, " + m._PageMinImageSize() + ' to ' +
      m._PageMaxImageSize();
    function suggestSweep() {
      const index = valueIndices.find((i) => text(m._PageValueName(i)) === sweepName.value);
      const now = text(m._PageValueText(index));
      const whole = m._PageValueWhole(index);
      $('sweep-from').value = whole ? '0' : now;
      $('sweep-to').value = whole ? now : String(Number(now) + 1);
    }
    sweepName.addEventListener('change', suggestSweep);
    const sweepFields = ['sweep-name', 'sweep-from', 'sweep-to', 'sweep-frames', 'sweep-fps'];

    // The list of swept values, as the window's panel holds it: the first
    // above, the others each in a row of its own with a button to remove it.
    const moreSweeps = [];
    function addSweepRow(name, from, to) {
      const row = document.createElement('div');
      row.className = 'sweep-row';
      const n = moreSweeps.length + 2;
      const field = (words, value, mode) => {
        const label = document.createElement('label');
        label.textContent = words + ' ';
        const input = document.createElement('input');
        input.type = 'text';
        input.inputMode = mode;
        input.spellcheck = false;
        input.autocomplete = 'off';
        input.value = value;
        label.appendChild(input);
        return [label, input];
      };
      const nameLabel = document.createElement('label');
      nameLabel.textContent = 'value ' + n + ' ';
      const select = document.createElement('select');
      select.replaceChildren(...sweepNames.map((sweepable) => {
        const option = document.createElement('option');
        option.value = sweepable;
        option.textContent = sweepable;
        return option;
      }));
      select.value = name;
      nameLabel.appendChild(select);
      const [fromLabel, fromField] = field('from', from, 'decimal');
      const [toLabel, toField] = field('to', to, 'decimal');
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'remove';
      remove.setAttribute('aria-label', 'remove value ' + n);
      const entry = { row, select, fromField, toField };
      remove.addEventListener('click', () => {
        moreSweeps.splice(moreSweeps.indexOf(entry), 1);
        row.remove();
        $('add-sweep').focus();
      });
      row.append(nameLabel, fromLabel, toLabel, remove);
      $('more-sweeps').appendChild(row);
      moreSweeps.push(entry);
      return entry;
    }
    $('add-sweep').addEventListener('click', () => {
      const taken = [sweepName.value, ...moreSweeps.map((s) => s.select.value)];
      const name = sweepNames.find((n) => !taken.includes(n)) || sweepNames[0];
      const index = valueIndices.find((i) => text(m._PageValueName(i)) === name);
      const now = index === undefined ? '0' : text(m._PageValueText(index));
      addSweepRow(name, now, now).select.focus();
    });
    // The module's list, as a link that carries an animation gives it.
    function showSweeps() {
      const count = m._PageSweepCount();
      if (count === 0) return;
      const parts = (i) => {
        const said = text(m._PageSweepText(i));
        const eq = said.indexOf('=');
        const colon = said.lastIndexOf(':');
        return [said.slice(0, eq), said.slice(eq + 1, colon), said.slice(colon + 1)];
      };
      const [name, from, to] = parts(0);
      sweepName.value = name;
      $('sweep-from').value = from;
      $('sweep-to').value = to;
      moreSweeps.splice(0).forEach((s) => s.row.remove());
      for (let i = 1; i < count; ++i) addSweepRow(...parts(i));
      $('sweep-frames').value = String(m._PageFrames());
      $('sweep-fps').value = String(m._PageFps());
      $('sweep-loop').checked = text(m._PageOrder()) === 'loop';
    }
    const setSweep = () =>
      withText(sweepFields.map((id) => $(id).value), (...p) => m._PageSetSweep(...p)) &&
      moreSweeps.every((s) => withText([s.select.value, s.fromField.value, s.toField.value],
        (n, f, t) => m._PageAddSweep(n, f, t))) &&
      withText([$('sweep-loop').checked ? 'loop' : 'ends'], (p) => m._PageSetOrder(p));
    play.addEventListener('click', () => {
      if (animation) {
        stopAnimation();
        return;
      }
      if (!setSweep()) {
        refused('The animation does not start: ');
        return;
      }
      say('', false);
      hideGallery();
      clearMarks();
      m._PageBeginChange();
      // By the clock, as the window plays: each time the figure is free, the
      // frame due now is drawn, and those that came due meanwhile are dropped.
      const frames = m._PageFrames();
      const fps = m._PageFps();
      const run = { started: performance.now(), frame: -1, shown: 0, dropped: 0, request: 0 };
      const due = (now) => Math.floor((now - run.started) * fps / 1000) % frames;
      const showFrame = (now) => {
        if (animation !== run) return;
        const frame = due(now);
        if (frame !== run.frame && !figure.busy) {
          if (run.frame >= 0) run.dropped += (frame - run.frame - 1 + frames) % frames;
          run.frame = frame;
          run.shown += 1;
          m._PageShowFrame(frame);
          paintFigure();
          showControls();
        }
        run.request = requestAnimationFrame(showFrame);
      };
      animation = run;
      showFrame(run.started);
      play.textContent = 'pause';
      play.setAttribute('aria-pressed', 'true');
    });

    // Saving the animation, in a worker of its own like a picture; the link
    // carries the animation with the settings.
    const saveAnimation = $('save-animation');
    saveAnimation.addEventListener('click', () => {
      if (saving && saving.button === saveAnimation) {
        stopSave();
        return;
      }
      const extension = $('animation-format').value;
      if (!setSweep()) {
        refused('The animation is not saved: ');
        return;
      }
      const size = $('image-size').value;
      const video = VideoTypes[extension];
      const request = video ? { kind: 'video', link: text(m._PageLink()), container: extension, size }
        : { kind: 'animation', link: text(m._PageLink()), extension, size, transparent: $('transparent').checked };
      askToSave(request, { what: video ? 'video' : 'animation', button: saveAnimation, side: Number(size), size,
        extension, frames: m._PageFrames(), streamed: true, type: video || 'image/' + extension,
        name: 'sinevane.' + extension, description: extension.toUpperCase() + (video ? ' video' : ' animation') });
    });

    // Video where the browser encodes it: WebM (VP9) and, where its encoder
    // has it, MP4 (H.264); the formats it cannot encode are not offered.
    const VideoTypes = { webm: 'video/webm', mp4: 'video/mp4' };
    const VideoCodecs = [['webm', 'WebM video', 'vp09.00.41.08'], ['mp4', 'MP4 video', 'avc1.640034']];
    function offerVideo() {
      const note = $('video-note');
      if (typeof VideoEncoder !== 'function' || typeof Worker !== 'function') {
        note.textContent = 'This browser cannot encode video: save the animation as WebP instead.';
        note.hidden = false;
        return;
      }
      const formats = $('animation-format');
      Promise.all(VideoCodecs.map(([, , codec]) => VideoEncoder.isConfigSupported(
        { codec, width: Size, height: Size, bitrate: 4e6, framerate: m._PageDefaultFps() })
        .then((answer) => answer.supported, () => false))).then((supported) => {
        VideoCodecs.forEach(([value, name], i) => {
          if (!supported[i]) return;
          const option = document.createElement('option');
          option.value = value;
          option.textContent = name;
          formats.appendChild(option);
        });
        if (!supported[0]) {
          note.textContent = 'This browser cannot encode WebM video: save the animation as WebP instead.';
          note.hidden = false;
        }
        page.dataset.video = VideoCodecs.filter((_, i) => supported[i]).map(([value]) => value).join(' ') || 'none';
      });
    }

    // For measuring the renderer in the browser.
    // The milliseconds per figure in the drawing worker, `side` pixels a side;
    // and how the playing animation keeps time.
    window.sinevanePage = Object.freeze({
      kernels: text(m._PageKernelSet()),
      timeDraws: (repeats, side) => figure.time(text(m._PageLink()), side || Size, repeats),
      playback: () => (animation ? { frame: animation.frame, shown: animation.shown, dropped: animation.dropped,
        due: Math.floor((performance.now() - animation.started) * m._PageFps() / 1000) % m._PageFrames() } : null),
    });

    // Start: the link's figure, or the gallery over the start-up settings.
    m._PageStart();
    const startLink = location.hash.slice(1);
    withoutPageParts(startLink); // embedded or not, before the figure's size is set
    if (embedded) document.body.classList.add('embed');
    window.addEventListener('resize', fitCanvas);
    watchResolution();
    ready = true;
    offerVideo();
    if (startLink.length > 0) openLink(startLink);
    else showAll();
    suggestSweep();
    showSweeps();
    // Embedded, a link's animation plays at once.
    if (embedded && m._PageSweepCount() > 0) play.click();
    if (embedded) {
      embedHooks = SinevaneEmbed.start({
        m, text, withText, canvas,
        pageAddress,
        set(fragment) {
          stopAnimation();
          withText([fragment], (p) => m._PageSetParts(p));
          const refusals = [];
          for (let i = 0; text(m._PageRefused(i)) !== ''; ++i) refusals.push(text(m._PageRefused(i)));
          showAll();
          return refusals;
        },
        link: () => text(m._PageLink()),
      });
      showLink();
    } else if (startLink.length === 0) {
      showGallery();
    }
    page.dataset.state = 'ready';
  }

  SinevaneModule().then(start, (error) => {
    status.textContent = 'The figures cannot be drawn in this browser: ' + error;
    status.classList.add('error');
    page.dataset.state = 'failed';
  });
})();
