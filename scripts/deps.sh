# Sourced by scripts/play and scripts/test: installs the Debian packages the build needs when missing.
DOVRAKEL_PACKAGES=(
    build-essential cmake pkg-config
    libbox2d-dev libtinyxml2-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libstb-dev libfreetype-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-dev
    default-jdk-headless fonts-wqy-microhei xvfb xauth
)

install_missing_packages() {
    local missing=()
    local pkg
    for pkg in "${DOVRAKEL_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
