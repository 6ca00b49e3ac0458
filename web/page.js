// The page's side of the browser build. The address's options become the command line:
//   ?frames=N   stop after N frames, then show the state dump (as --dump-state would write it)
//   ?seed=N     the random source's seed
//   ?script=…   timed input to play, the script's text itself (see the README)
//   ?bot=1      let the bot play
//   ?multisampling=0   draw without smoothing edges, for a slow GPU
// A counted or scripted run steps 1/60 s a frame, as the same run does headless.
//
// The save's folder lives in memory and is copied to IndexedDB after each frame that wrote to it:
// the game asks (Module.persistFolder) once its frame's commit is done, and the copy runs while the
// next frames do. When the run ends, Module.ended resolves with {code, state, messages} once the last
// copy is in: the exit code ('abort' or 'fault' when the game stopped on an error), the state dump
// (also put in the page's #state element) and the lines the game wrote to its standard error.
//
// One page at a time keeps the save: a second tab or window on the same address waits, saying so,
// until the first is closed, and neither reads nor writes the save meanwhile. Once the first frame
// is up, a service worker (sw.js) keeps the whole build for the next start without the network.

(function () {
    const saveFolder = '/save';
    const dumpPath = '/tmp/state.json';
    const params = new URLSearchParams(location.search);
    const status = document.getElementById('status');
    const messages = [];

    const args = ['--save=' + saveFolder + '/save.db'];
    if (params.has('frames')) args.push('--frames=' + params.get('frames'), '--dump-state=' + dumpPath);
    if (params.has('seed')) args.push('--seed=' + params.get('seed'));
    if (params.has('script')) args.push('--script=/input/script.txt');
    if (params.get('bot') === '1') args.push('--bot');
    if (params.get('multisampling') === '0') args.push('--no-multisampling');
    Module['arguments'] = args;
    Module['canvas'] = document.getElementById('canvas');

    // The wasm the page began to compile as it arrived (index.html), made into the running game.
    Module['instantiateWasm'] = (imports, ready) => {
        window.monsterMeadowWasm
            .then((module) => WebAssembly.instantiate(module, imports).then((instance) => ready(instance, module)))
            .catch((error) => abort('the game cannot be loaded: ' + error));
        return {};
    };

    // While the game runs its messages (a save moved aside) go to the console; the page shows the
    // loading progress, and why the game stopped when it did not end well.
    Module['printErr'] = (text) => {
        console.error(text);
        messages.push(text);
    };
    let over = false;
    Module['setStatus'] = (text) => {
        if (!over && !Module['waitingForTheSave']) status.textContent = text;
    };

    // One copy at a time: asked for during a copy, another follows it with whatever changed since.
    let copying = false;
    let again = false;
    const copied = [];
    let warned = false;
    Module['persistFolder'] = () => {
        if (copying) {
            again = true;
            return;
        }
        copying = true;
        FS.syncfs(false, (error) => {
            copying = false;
            if (error && !warned) {
                warned = true;
                Module['printErr']('progress cannot be kept in this browser: ' + error);
            }
            if (again) {
                again = false;
                Module['persistFolder']();
                return;
            }
            copied.splice(0).forEach((resolve) => resolve());
        });
    };
    const persisted = () => (copying ? new Promise((resolve) => copied.push(resolve)) : Promise.resolve());

    // Browsers keep a page's audio shut until the player first touches, clicks or types.
    const startAudio = () => {
        const context = Module['SDL2'] && Module['SDL2'].audioContext;
        if (context && context.state === 'suspended') context.resume();
    };
    for (const type of ['pointerdown', 'touchend', 'keydown'])
        document.addEventListener(type, startAudio, {capture: true});

    // The lock is held for as long as the page lives; index.html asks whether it is free, and
    // this waits for it when it is not. Where the browser has no Web Locks (an address that is not
    // a secure context) the page plays as if it were the only one.
    const holdTheSave = () => Promise.resolve(window.monsterMeadowLock || true).then((held) => held ||
        new Promise((granted) => {
            Module['waitingForTheSave'] = true;
            status.textContent = 'Monster Meadow is already open in another tab or window.\n' +
                'Close it to play here: your progress is kept there.';
            navigator.locks.request('monster-meadow save', () => {
                Module['waitingForTheSave'] = false;
                status.textContent = 'Loading…';
                granted();
                return new Promise(() => {});
            });
        }));

    // The save is read from the browser's storage while the wasm compiles: as soon as the script has
    // run, before the wasm is ready; main waits for it.
    (Module['preInit'] = Module['preInit'] || []).push(() => {
        FS.mkdir(saveFolder);
        FS.mount(IDBFS, {}, saveFolder);
        addRunDependency('save folder');
        // The database index.html opened; without it the file system opens one itself, or says why not.
        holdTheSave().then(() => window.monsterMeadowDatabase).then((database) => {
            if (database) IDBFS.dbs[saveFolder] = database;
            FS.syncfs(true, (error) => {
                // Without IndexedDB (some private windows) the game still runs, from a new save.
                if (error) Module['printErr']('saved progress cannot be read in this browser: ' + error);
                performance.mark('save read');  // for the page's load figures
                removeRunDependency('save folder');
            });
        });
        // The game's drawing context, made while the save is read and the wasm compiles, with the
        // settings the game asks for (checked when it asks). Without WebGL 2 the game says so itself.
        const made = { alpha: false, depth: true, stencil: false, antialias: params.get('multisampling') !== '0' };
        // At the size SDL first gives the canvas (to see whether the page sizes it), so that resize
        // changes nothing and the buffers are remade once, at the size the game draws at.
        Module['canvas'].width = Module['canvas'].height = 1;
        const context = Module['canvas'].getContext('webgl2', made);
        if (!context) return;
        Module['preinitializedWebGLContext'] = context;
        const createContext = GL.createContext;
        GL.createContext = (canvas, asked) => {
            if (Object.keys(made).some((name) => made[name] !== !!asked[name]))
                abort('the page made the drawing context as ' + JSON.stringify(made) + ', the game asks for ' +
                    JSON.stringify(asked));
            return createContext(canvas, asked);
        };
    });
    // Pushed, not set: the packed assets load from a preRun step of their own.
    (Module['preRun'] = Module['preRun'] || []).push(() => {
        // Past here the runner would wait a timer's turn to show "Running..." before main when there
        // is a status to show; main starts at once instead, and the status goes once main has set up.
        delete Module['setStatus'];
        (Module['postRun'] = Module['postRun'] || []).push(() => over || (status.textContent = ''));
        if (params.has('script')) {
            FS.mkdir('/input');
            FS.writeFile('/input/script.txt', params.get('script'));
        }
    });

    let finish;
    Module['ended'] = new Promise((resolve) => (finish = resolve));
    const end = (code) => {
        over = true;
        let state = null;
        try {
            state = JSON.parse(FS.readFile(dumpPath, { encoding: 'utf8' }));
            document.getElementById('state').textContent = JSON.stringify(state);
        } catch (e) {
            // no dump: the run stopped before its end, and messages says why
        }
        if (code !== 0) status.textContent = messages.join('\n');
        persisted().then(() => finish({ code, state, messages }));
    };
    Module['onExit'] = end;
    Module['onAbort'] = (what) => {
        messages.push('the game stopped: ' + what);
        end('abort');
    };
    // Kept, if the browser agrees, through its clearing of storage a site has not used for a while.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

    // The worker fetches the whole build again to keep it, so only once the game has its first frame.
    if ('serviceWorker' in navigator) {
        new PerformanceObserver((marks, observer) => {
            if (!marks.getEntriesByName('first frame').length) return;
            observer.disconnect();
            navigator.serviceWorker.register('sw.js').catch((error) =>
                console.warn('the game cannot be kept for playing offline: ' + error));
        }).observe({ type: 'mark' });
    }

    // A fault in the game's code ends the run as well, with what the browser said about it.
    window.addEventListener('error', (event) => {
        if (over) return;
        messages.push('the game stopped: ' + event.message);
        end('fault');
    });
})();
