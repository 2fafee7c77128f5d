"""The content tool: writes the generated files of content/ from one style and one set of
builders. Run `python3 -m tools.content` from the repository root after changing it.

    style.py             palettes (menus, 3D scenery, level session), font sizes, button
                         styles, canvas and layout
    ui.py                interface builders (rect, node, image, text, pill_button, slider, ...)
    scenery.py           the 3D backdrop of the menus, solid shapes, bikes shown standing still
    json_writer.py       the one JSON format of generated files, and reading content files
    bike_catalogue.py    the store's bikes: names, prices, bars, colours, tuning
    main_menu.py         scenes/MainMenu.json
    level_selection.py   scenes/LevelSelection.json
    vehicle_selection.py scenes/VehicleSelection.json
    template_menu.py     scenes/TemplateMenu.json: the challenge mode's menus, one panel each
    bikes.py             templates/bikes/Bike1..3.json, made from Bike0.json
    session_ui.py        builders of the level session's screens (dark cards, icon buttons)
    gameplay.py          scenes/GamePlay.json: level set, bikes, briefings, session panels
    loading.py           scenes/LoadingScene.json
    splash.py            scenes/Splash.json
    checkpoint_notice.py templates/ui/CheckPointNotice.json
    challenge_level.py   templates/challenge/LevelUI.json: the Challenge levels' interface
    endless.py           scenes/EndlessRide.json: the endless ride (course pieces, distance)
    generate.py          every generated file; writing and checking them

Objects that behaviours and buttons refer to are named with ui.Ref("Name"), which becomes the
object's full path when the scene is complete, so moving an element keeps the references right.
A Ref that matches no object or more than one stops the tool with a message.

Adding an element: build it where its screen is built and put it among its parent's children.
A button that calls the main menu's operation btn_Challenge, under PLAY:

    pill_button("ChallengeBtn", "CHALLENGE", style.BLUE, rect((0.5, 0.5), (400, 96), (0, -190)),
                [mm("btn_Challenge")])                         # in main_menu.canvas()

(round_button for an icon, top_bar_button in a top bar). A slider whose changes call the
operation SetVolume; the behaviour reaches it through a field set to Ref("VolumeSlider") and
reads its value:

    slider("VolumeSlider", rect((1, 0.5), (260, 36), (-150, 0)), [mm("SetVolume")], value=1.0)

New colours and sizes go into style.py, by name. Then run `python3 -m tools.content` and commit
the tool and the files it wrote together.
"""
