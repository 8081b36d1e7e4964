import json, os
OUT = "/work/wt/screens/assets/Prefabs/UI"
os.makedirs(OUT, exist_ok=True)

def rect(amin=(0.5,0.5), amax=(0.5,0.5), pos=(0,0), size=(100,100), pivot=(0.5,0.5)):
    return {"type":"RectTransform","anchorMin":list(amin),"anchorMax":list(amax),"pivot":list(pivot),
            "anchoredPosition":list(pos),"sizeDelta":list(size)}
def stretch(): return rect((0,0),(1,1),(0,0),(0,0))
def obj(name, comps, children=None, active=True, **kw):
    o={"name":name,"layer":"UI"}
    if not active: o["active"]=False
    o["components"]=comps
    if children: o["children"]=children
    o.update(kw); return o
def image(sprite=None, color=(1,1,1,1), ray=True, **kw):
    c={"type":"Image","color":list(color),"raycastTarget":ray}
    if sprite: c["sprite"]="Sprites/"+sprite
    c.update(kw); return c
def label(text="", size=60, color=(1,1,1,1), bold=True, align=4):
    return {"type":"TextLabel","text":text,"font":"Fonts/DejaVuSans-Bold" if bold else "Fonts/DejaVuSans",
            "fontSize":size,"alignment":align,"color":list(color),"raycastTarget":False,"wordWrap":False}
def lang(key): return {"type":"UILangTextLabel","key":key}
def text_obj(name, key, r, size=60, color=(1,1,1,1), bold=True):
    comps=[r, label(key, size, color, bold)]
    if key: comps.append(lang(key))
    return obj(name, comps)

GREEN=(0.2,0.75,0.35,1); RED=(0.86,0.26,0.22,1); BLUE=(0.2,0.5,0.9,1); DARK=(0.1,0.12,0.16,1)
def button(name, path, pos, size, color, key, pulse=False, extra=None, textsize=64):
    # The face moves down over a darker shadow while pressed.
    comps=[rect(pos=pos,size=size), image("Button",(0,0,0,0.0)), {"type":"UIButton"},
           {"type":"UIButtonPressedTransition","forward":path+"/Face","offset":[0,12],"duration":0.08}]
    if pulse: comps.append({"type":"UIScaleTween","_scaleTo":[1.08,1.08,1.08],"_duration":0.5,"_ease":5,"_loopType":1})
    shade=tuple(c*0.6 for c in color[:3])+(1,)
    children=[obj("Shadow",[rect((0,0),(1,1),(0,-12),(0,0)), image("Button",shade,False)]),
              obj("Face",[rect((0,0),(1,1),(0,0),(0,0)), image("Button",color,False)],
                  [text_obj("Label",key,stretch(),textsize)] + (extra or []))]
    return obj(name, comps, children)

def screen(name, order, view, active=False):
    return obj(name,[rect(),{"type":"Canvas","sortingOrder":order},
                     {"type":"CanvasScaler","uiScaleMode":1,"referenceResolution":[1080,1920],"matchWidthOrHeight":0},
                     {"type":"UIBaseCanvas"}],
               [obj("Root",[stretch()],[view])], active=active)

M="MainMenuCanvas/Root/MainMenu"
main_menu = obj("MainMenu",[stretch(),
    {"type":"UIMainMenuView","levelTitle":M+"/Title","button":M+"/PlayButton"},
    {"type":"UIPanelSimpleScaling"}],[
    obj("Shade",[rect((0,0),(1,1),(0,0),(0,0)), image(None,(0,0,0,0.25))]),
    obj("Title",[rect((0.5,1),(0.5,1),(0,-330),(900,160)), label("LEVEL  1",110,(1,1,1,1))]),
    button("PlayButton",M+"/PlayButton",(0,-560),(560,180),GREEN,"play",pulse=True,textsize=80),
    obj("SettingsButton",[rect((1,1),(1,1),(-110,-130),(130,130)), image("IconSettings",(1,1,1,1)),
        {"type":"UIButton"},{"type":"UIButtonScaleTransition","scaleRectTr":M+"/SettingsButton"}]),
])

G="GameplayCanvas/Root/Gameplay"
def hint(name, key, arrows):
    kids=[obj("Finger",[rect(pos=(0,0),size=(160,160)), image("IconTouch",(1,1,1,0.9),False)]+
              ([{"type":"UIAnchorPositionTween","_anchorPositionTo":[0,-60,0],"_duration":0.8,"_ease":0,"_loopType":1}] if not arrows else
               [{"type":"UIScaleTween","_scaleTo":[0.85,0.85,0.85],"_duration":0.4,"_ease":5,"_loopType":1}])),
          text_obj("Text",key,rect(pos=(0,-190),size=(900,100)),70)]
    if arrows: kids.insert(0,obj("Arrows",[rect(size=(400,120)), image("DragArrows",(1,1,1,0.8),False)]))
    return obj(name,[rect(pos=(0,-80),size=(900,500))],kids,active=False)
gameplay = obj("Gameplay",[stretch(),
    {"type":"UIGameplayView","baseDamageFill":G+"/BaseBar/Fill","weaponCardsRoot":G+"/WeaponCards"},
    {"type":"UIGameplayTutorial","step01":G+"/TutorialDrag","step02":G+"/TutorialRelease"},
    {"type":"UIPanelSimpleScaling","shownScale":[1,1,1],"hiddenScale":[1,1,1]}],[
    obj("BaseBar",[rect((0.5,1),(0.5,1),(40,-150),(640,56))],[
        obj("Frame",[rect((0,0),(1,1),(0,0),(0,0)), image("BarFrame",(1,1,1,1),False)]),
        obj("Fill",[rect((0,0),(1,1),(0,0),(-16,-16)), image("BarFill",(0.3,0.85,0.4,1),False,imageType=2,fillMethod=0,fillOrigin=0,fillAmount=1)]),
        obj("Icon",[rect((0,0.5),(0,0.5),(-70,0),(96,96)), image("IconBase",(1,1,1,1),False)]),
        text_obj("Label","base",rect((0.5,1),(0.5,1),(0,30),(400,50)),36),
    ]),
    obj("WeaponCards",[rect((0.5,0),(0.5,0),(0,230),(900,300))]),
    hint("TutorialDrag","tutorial_drag",True),
    hint("TutorialRelease","tutorial_release",False),
])

def result(name, path, heading_key, heading_color, btn_name, btn_key, btn_color, view_type, confetti=False):
    kids=[obj("Dim",[stretch(), image(None,(0,0,0,0.55))]),
          text_obj("Heading",heading_key,rect((0.5,0.5),(0.5,0.5),(0,360),(1000,140)),96,heading_color),
          obj("Title",[rect((0.5,0.5),(0.5,0.5),(0,200),(900,120)), label("LEVEL  1",80)]),
          button(btn_name,path+"/"+btn_name,(0,-300),(560,170),btn_color,btn_key,pulse=confetti)]
    comp={"type":view_type,"levelTitle":path+"/Title","button":path+"/"+btn_name}
    if confetti:
        comp["conffetiFX"]=path+"/Confetti"
        kids.insert(1,obj("Confetti",[rect((0.5,1),(0.5,1),(0,0),(10,10)),
            {"type":"ParticleSystem","duration":3,"looping":False,"playOnAwake":False,"startLifetime":3.5,
             "startSpeed":700,"startSize":22,"gravityModifier":60,"rateOverTime":0,
             "bursts":[{"time":0,"count":120},{"time":0.4,"count":80}],"shape":3,"shapeRadius":520,"shapeAngle":35,
             "shapeBoxSize":[1000,10,10],"colorOverLifetime":True,"colorStart":[1,1,1,1],"colorEnd":[1,1,1,0],
             "simulationSpace":1,"maxParticles":400},
            {"type":"UIParticleImage","colors":[[1,0.8,0.2,1],[0.3,0.8,1,1],[1,0.35,0.45,1],[0.5,1,0.4,1],[0.85,0.5,1,1]]}],
            rotation=[90,0,0]))
    return obj(name,[stretch(),comp,{"type":"UIPanelSimpleScaling"}],kids)

F="LevelFailedCanvas/Root/LevelFailed"; C="LevelCompletedCanvas/Root/LevelCompleted"
failed=result("LevelFailed",F,"level_failed",(1,0.42,0.36,1),"RestartButton","restart",RED,"UILevelFailedView")
completed=result("LevelCompleted",C,"level_completed",(1,0.85,0.25,1),"ContinueButton","continue",GREEN,"UILevelCompletedView",True)

S="SettingsCanvas/Root/Settings"
def row_button(name, pos, key, icon=None, color=BLUE):
    extra=[obj("Icon",[rect((0,0.5),(0,0.5),(80,0),(100,100)), image(icon,(1,1,1,1),False)])] if icon else None
    b=button(name,S+"/Content/"+name,pos,(640,140),color,key,extra=extra,textsize=54)
    return b
settings = obj("Settings",[stretch(),
    {"type":"UISettingsView","soundImage":S+"/Content/SoundButton/Face/Icon",
     "soundIconOn":"Sprites/IconSoundOn","soundIconOff":"Sprites/IconSoundOff",
     "termsOfUseUrl":"https://quillfern.games/gravelin/terms/","privacyPolicyUrl":"https://quillfern.games/gravelin/privacy/",
     "soundButton":S+"/Content/SoundButton","termsOfUseButton":S+"/Content/TermsButton",
     "privacyPolicyButton":S+"/Content/PrivacyButton","closeButton":S+"/Content/CloseButton"},
    {"type":"UIPopupSimpleScaling"}],[
    obj("Background",[stretch(), image(None,(0,0,0,1)), {"type":"CanvasGroup","alpha":0}]),
    obj("Content",[rect(size=(820,900)), image("Panel",DARK), {"type":"CanvasGroup"}],[
        text_obj("Heading","settings",rect((0.5,1),(0.5,1),(0,-100),(700,100)),72),
        row_button("SoundButton",(0,170),"sound","IconSoundOn",GREEN),
        row_button("TermsButton",(0,-20),"terms_of_use"),
        row_button("PrivacyButton",(0,-200),"privacy_policy"),
        obj("CloseButton",[rect((1,1),(1,1),(-20,-20),(110,110)), image("IconClose"),{"type":"UIButton"},
            {"type":"UIButtonScaleTransition","scaleRectTr":S+"/Content/CloseButton"}]),
    ]),
])

ui = {"name":"GameplayUI","layer":"UI","components":[
        {"type":"UIManager","uiCamera":None,"gameManager":None,
         "mainMenuCanvas":"MainMenuCanvas","gameplayCanvas":"GameplayCanvas","levelFailedCanvas":"LevelFailedCanvas",
         "levelCompletedCanvas":"LevelCompletedCanvas","settingsCanvas":"SettingsCanvas",
         "settingsButton":M+"/SettingsButton"}],
      "children":[
        obj("InputCanvas",[rect(),{"type":"Canvas","sortingOrder":0},
            {"type":"CanvasScaler","uiScaleMode":1,"referenceResolution":[1080,1920],"matchWidthOrHeight":0}],
            [obj("InputSurface",[stretch(), image(None,(0,0,0,0)), {"type":"InputManager"}])]),
        screen("MainMenuCanvas",10,main_menu,active=True),
        screen("GameplayCanvas",11,gameplay),
        screen("LevelFailedCanvas",12,failed),
        screen("LevelCompletedCanvas",13,completed),
        screen("SettingsCanvas",20,settings),
      ]}
json.dump(ui, open(OUT+"/GameplayUI.json","w"), indent=1)

def card(weapon, key, x):
    return {"name":"Card"+weapon,"layer":"UI","components":[rect(pos=(x,0),size=(240,300)),
        image("CardDefault"),{"type":"UIWeaponCard","amountText":"Amount","background":"",
        "defaultStateSprite":"Sprites/CardDefault","activeStateSprite":"Sprites/CardActive","button":""},
        {"type":"UIButton"},{"type":"UIButtonScaleTransition","scaleRectTr":""}],
      "children":[obj("Icon",[rect(pos=(0,40),size=(200,100)), image("Icon"+weapon,(1,1,1,1),False)]),
                  obj("Name",[rect(pos=(0,115),size=(220,50)), label(key,32), lang(key)]),
                  obj("Amount",[rect(pos=(0,-80),size=(220,90)), label("0",72)])]}
def aim(weapon, size):
    return {"name":"Aim"+weapon,"layer":"UI","components":[rect(size=(size,size)), image("Aim"+weapon,(1,1,1,1),False)]}
for w,k,x,s in (("Ak47","weapon_ak47",-280,110),("Bazooka","weapon_bazooka",0,130),("M40","weapon_m40",280,170)):
    json.dump(card(w,k,x), open(OUT+"/Card"+w+".json","w"), indent=1)
    json.dump(aim(w,s), open(OUT+"/Aim"+w+".json","w"), indent=1)
